#pragma once

class QCoreApplication;
class QLocale;

namespace tavrin {

struct Translations_Loaded {
    bool ours = false; // the editor's additions
    bool qt = false;   // Qt's own texts: the standard buttons, the file dialog
};

// Puts app's texts in locale's language, where there is a translation: the editor's additions
// (built into the program) and Qt's own (qtbase_<language>.qm from Qt's translations folder).
// The design's texts stay as they are in every language. Replaces what an earlier call
// installed; a C (POSIX) locale keeps everything in English, whatever LANGUAGE says, as
// gettext does.
Translations_Loaded Install_Translations(QCoreApplication& app, const QLocale& locale);

} // namespace tavrin
