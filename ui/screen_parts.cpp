/*
 * Connects the ZX81 screen document to two application-wide services. The close guard reads the
 * screen's modified state through one lambda and saves it through the screen files with another.
 * Recovery keeps the screen's display-file bytes while they are unsaved and restores them from a
 * kept file. Every lambda holds references to the screen, the files or the recovery, so these must
 * outlive the parts that hold them.
 */
#include "ui/screen_parts.h"

#include "formats/display_file.h"
#include "ui/recovery.h"
#include "ui/screen_document.h"
#include "ui/screen_files.h"

namespace tavrin {

CloseGuard::Part Screen_Close_Part(const ScreenDocument& screen, ScreenFiles& files) {
    return {CloseGuard::tr("ZX81 screen"),
            [&screen] {
                // Whether the screen is modified is the only thing read from the document when
                // closing weighs what is at stake.
                return Work_At_Stake{screen.Is_Modified(), {}, true};
            },
            [&files] { files.Save(); }};
}

void Keep_Screen(Recovery& recovery, ScreenDocument& screen) {
    recovery.Add_Part({".d81",
                       [&screen]() -> std::optional<Bytes> {
                           // Nothing is kept for a saved screen. The display file is built from
                           // the current codes only while there is unsaved work.
                           if (screen.Is_Modified())
                               return Display_File_Bytes(screen.Text().Codes());
                           return std::nullopt;
                       },
                       [&screen](const Bytes& kept) {
                           ScreenFile read;
                           // A kept file that fails to read returns its status before anything is
                           // set, so the screen is left as it was.
                           if (Status status = Read_Screen(kept, read, "the kept screen"); !status)
                               return status;
                           // The current cursor is kept, and the recovered codes go in as one
                           // named step that undo can take back.
                           screen.Set_Codes(read.codes, screen.Text().Cursor(),
                                            Recovery::tr("Open recovered screen"));
                           return Status::Ok();
                       }});
    const auto changed = [&recovery] { recovery.Work_Changed(); };
    QObject::connect(&screen, &ScreenDocument::codesChanged, &recovery, changed);
    // Only the change to unmodified tells recovery that the work is saved.
    QObject::connect(&screen, &ScreenDocument::modifiedChanged, &recovery, [&recovery](bool m) {
        if (!m)
            recovery.Work_Saved();
    });
}

} // namespace tavrin
