// The window in the user's language: the additions in French where the locale is French, with
// Qt's own buttons; the design's texts as they are in every language; a French translation that
// misses nothing the code marks.
#include "dialogs/clsCDEx.h"
#include "formats/font_source.h"
#include "formats/formats.h"
#include "formats/screen_formats.h"
#include "tests/support/editor_test.h"
#include "ui/command_bar.h"
#include "ui/editor_actions.h"
#include "ui/file_commands.h"
#include "ui/format_names.h"
#include "ui/language.h"
#include "ui/screen_link.h"
#include "ui/screen_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QXmlStreamReader>

#include <fstream>
#include <map>
#include <set>

namespace tavrin {
namespace {

using test::Toolbar2;

const QLocale kFrench(QLocale::French, QLocale::France);

class LanguageTest : public test::EditorTest {
protected:
    void SetUp() override { Load_Default_Map(); }
    void TearDown() override {
        udg.reset();
        Install_Translations(*QCoreApplication::instance(), QLocale::c());
    }

    Translations_Loaded Speak(const QLocale& locale) {
        return Install_Translations(*QCoreApplication::instance(), locale);
    }

    // Opens path in the window, answering the text question with No; the question and its
    // buttons' texts.
    QStringList Text_Question(const std::filesystem::path& path) {
        QStringList seen;
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen << box->text();
            for (QAbstractButton* button : box->buttons())
                seen << button->text();
            box->button(QMessageBox::No)->click();
        });
        udg->Open_File(QString::fromStdString(path.string()));
        return seen;
    }

    test::TempDir dir;
};

struct Spoken {
    const char* name;
    QLocale locale;
    bool ours; // our translation is loaded
    const char* export_entry;
    const char* export_title;
    const char* heading; // of the message when a file cannot be read
    const char* question;
    const char* yes;
    const char* no;
    const char* undo; // after a click on the grid
};

const Spoken kSpoken[] = {
    {"French", kFrench, true, "Exporter sous…", "Exporter le jeu de caractères UDG sous...",
     "Le jeu de caractères n'a pas été chargé.\n\n", "Ce fichier semble être du texte", "&Oui",
     "&Non", "&Annuler le tracé"},
    // The language is enough: no French of Canada of our own.
    {"Canadian French", QLocale(QLocale::French, QLocale::Canada), true, "Exporter sous…",
     "Exporter le jeu de caractères UDG sous...", "Le jeu de caractères n'a pas été chargé.\n\n",
     "Ce fichier semble être du texte", "&Oui", "&Non", "&Annuler le tracé"},
    {"C", QLocale::c(), false, "Export as…", "Export UDG character map as...",
     "The character map was not loaded.\n\n", "This looks like a text file", "&Yes", "&No",
     "&Undo Draw"},
    // A language we have no translation of: our texts in English (Qt's own may be Japanese).
    {"Japanese", QLocale(QLocale::Japanese, QLocale::Japan), false, "Export as…",
     "Export UDG character map as...", "The character map was not loaded.\n\n",
     "This looks like a text file", nullptr, nullptr, "&Undo Draw"},
};

// A context-menu entry, the export dialog's title, a message, the text question and Qt's own
// buttons on it, and the undo entry that names the last step, each in the locale's language.
TEST_F(LanguageTest, AddedTextsFollowTheLocale) {
    for (const Spoken& row : kSpoken) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Speak(row.locale).ours, row.ours);
        messages.clear();
        Make_Window();

        EXPECT_EQ(udg->Actions().Action(EditorActions::kExportAs)->text(),
                  QString::fromUtf8(row.export_entry));
        QString title;
        udg->File_Commands().Dialog().Set_Chooser([&title](const clsCDEx& dialog, bool) {
            title = dialog.DialogTitle;
            return std::optional<clsCDEx::Choice>();
        });
        udg->Actions().Action(EditorActions::kExportAs)->trigger();
        EXPECT_EQ(title, QString::fromUtf8(row.export_title));

        udg->Open_File(QString::fromStdString((dir / "missing.chr").string()));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QString::fromUtf8(row.heading)))
            << messages.first().toStdString();

        {
            std::ofstream notes(dir / "notes.txt");
            for (int line = 0; line < 20; ++line) // past a map's 512 bytes: plainly text
                notes << "Not a character map, only words.\n";
        }
        const QStringList question = Text_Question(dir / "notes.txt");
        ASSERT_EQ(question.size(), 3);
        EXPECT_TRUE(question[0].startsWith(QString::fromUtf8(row.question)))
            << question[0].toStdString();
        if (row.yes) {
            EXPECT_TRUE(question.contains(QString::fromUtf8(row.yes)))
                << question.join('|').toStdString();
            EXPECT_TRUE(question.contains(QString::fromUtf8(row.no)))
                << question.join('|').toStdString();
        }

        udg->Pixel_Click(0);
        EXPECT_EQ(udg->Actions().Undo()->text(), QString::fromUtf8(row.undo));
        udg.reset();
    }
}

// Run with LANG (and no LC_ALL, LC_MESSAGES or LANGUAGE) set by the test's registration: the
// program's own start-up call, on the system's locale, gives French for fr_FR.UTF-8 and English
// for C.
TEST_F(LanguageTest, SystemLocaleFromLang) {
    const QByteArray lang = qgetenv("LANG");
    const bool french = lang.startsWith("fr");
    EXPECT_EQ(Speak(QLocale::system()).ours, french) << lang.constData();
    Make_Window();
    EXPECT_EQ(udg->Actions().Action(EditorActions::kImportPicture)->text(),
              french ? QStringLiteral("Importer une image…") : QStringLiteral("Import picture…"));
}

// The design's captions, French tooltips, English titles and filters and the TXT input box are
// the same in French as everywhere.
TEST_F(LanguageTest, DesignTextsStayAsTheyAreInFrench) {
    ASSERT_TRUE(Speak(kFrench).ours);
    Make_Window();
    EXPECT_EQ(udg->windowTitle(), "Tavrin factory. v102");
    EXPECT_EQ(udg->findChild<QLabel*>("Label1")->text(), "Current char. :");

    const auto* bar = udg->findChild<CommandBar*>("Toolbar2");
    const std::pair<int, const char*> tips[] = {
        {Toolbar2::kCopy, "Copier"},
        {Toolbar2::kPaste, "Coller"},
        {Toolbar2::kDel, "Effacer le caractère"},
        {Toolbar2::kInv, "Inversion vidéo"},
        {Toolbar2::kSh, "Symétrie horizontale"},
        {Toolbar2::kSv, "Symétrie verticale"},
        {Toolbar2::kTxt, "Créer un fichier texte pour ZxBASIC"},
        {Toolbar2::kRem, "Créer un fichier P de chargement complet"},
    };
    for (const auto& [index, tip] : tips)
        EXPECT_EQ(bar->Button(index)->toolTip(), QString::fromUtf8(tip)) << index;
    QStringList picker_tips;
    for (const QToolButton* button :
         udg->findChild<QWidget*>("Toolbar1")->findChildren<QToolButton*>())
        picker_tips << button->toolTip();
    EXPECT_TRUE(picker_tips.contains("#10:Ah"));

    struct Asked {
        QString title, filter;
    };
    std::vector<Asked> asked;
    udg->File_Commands().Dialog().Set_Chooser([&](const clsCDEx& dialog, bool) {
        asked.push_back({dialog.DialogTitle, dialog.Filter});
        return std::optional(clsCDEx::Choice(QString::fromStdString((dir / "set").string())));
    });
    QStringList input_box;
    udg->File_Commands().Set_Input_Box(
        [&input_box](const QString& prompt, const QString& title, const QString& answer) {
            input_box << prompt << title << answer;
            return std::optional<QString>();
        });
    for (EditorActions::Id id : {EditorActions::kOpen, EditorActions::kSave,
                                 EditorActions::kListing, EditorActions::kLoader})
        udg->Actions().Action(id)->trigger();
    const QString map_filter = "UDG files (*.C;*.chr;*.bin)|*.c;*.bin;*.chr";
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].title, "Load UDG character map...");
    EXPECT_EQ(asked[0].filter, map_filter);
    EXPECT_EQ(asked[1].title, "Save UDG character map...");
    EXPECT_EQ(asked[1].filter, map_filter);
    EXPECT_EQ(asked[2].title,
              "Save UDG character map in stand-alone ZxBasic format ('Poke' used chars)...");
    EXPECT_EQ(asked[2].filter, "ZxBASIC files (*.txt)|*.txt");
    EXPECT_EQ(asked[3].title,
              "Save UDG character map in P file loader (in &h2000-&h2200 segment)...");
    EXPECT_EQ(asked[3].filter, "ZxBASIC files (*.P)|*.P");
    EXPECT_EQ(input_box, QStringList({QString::fromUtf8("Numero de ligne de départ;"),
                                      "Numérotation:", "8000"}));
}

// The letter after "&" in each entry of menu: no two entries of one menu share one, in any
// language, so that a key press picks one entry.
void Expect_Distinct_Mnemonics(const QMenu& menu) {
    std::map<QChar, QString> taken;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const QString text = action->text();
        const QRegularExpressionMatch mnemonic = QRegularExpression("&([^&])").match(text);
        if (mnemonic.hasMatch()) {
            const QChar letter = mnemonic.captured(1).at(0).toLower();
            const auto [at, added] = taken.emplace(letter, text);
            EXPECT_TRUE(added) << menu.title().toStdString() << ": \"" << text.toStdString()
                               << "\" and \"" << at->second.toStdString() << "\" share "
                               << QString(letter).toStdString();
        }
        if (action->menu())
            Expect_Distinct_Mnemonics(*action->menu());
    }
}

TEST_F(LanguageTest, MenuMnemonicsAreDistinct) {
    for (const QLocale& locale : {QLocale::c(), kFrench}) {
        SCOPED_TRACE(locale.name().toStdString());
        Speak(locale);
        Make_Window();
        udg->Doc().Undo_Stack()->push(new QUndoCommand(QStringLiteral("Draw"))); // "&Undo Draw"
        Expect_Distinct_Mnemonics(*udg->Actions().Context_Menu());
        auto* screen = udg->findChild<ScreenLink*>();
        ASSERT_NE(screen, nullptr);
        screen->Set_Open(true);
        ASSERT_NE(screen->Window(), nullptr);
        Expect_Distinct_Mnemonics(*screen->Window()->Context_Menu());
        udg.reset();
    }
}

// formats/ names its formats and the fonts it reads in English; every one, set or screen, has
// its French, the file dialog's patterns unchanged.
TEST_F(LanguageTest, EveryFormatNameHasItsFrench) {
    std::vector<std::pair<std::string_view, std::string_view>> names;
    for (const FormatInfo& info : Export_Formats())
        names.emplace_back(info.filter, info.extension);
    for (const ScreenFormatInfo& info : Screen_Export_Formats())
        names.emplace_back(info.filter, info.extension);
    Speak(kFrench);
    for (const auto& [english, extension] : names) {
        const QString french = Translated_Filter_Name(english);
        EXPECT_NE(french.toStdString(), english);
        const QString patterns =
            QStringLiteral("(*%1)").arg(QString::fromUtf8(extension.data(), extension.size()));
        EXPECT_TRUE(french.endsWith(patterns)) << french.toStdString();
    }
    for (const FontFormat& format : Font_Formats())
        EXPECT_NE(Translated_Font_Kind(format.description).toStdString(), format.description);
}

struct Entry {
    QString context, source;
    QStringList translations; // one, or one per plural form
    QString type;             // "unfinished", "vanished", "obsolete"; empty when done
};

std::vector<Entry> Read_Ts(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<Entry> entries;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            entries.push_back({context, {}, {}, {}});
        } else if (xml.name() == u"source" && !entries.empty()) {
            entries.back().source = xml.readElementText();
        } else if (xml.name() == u"translation" && !entries.empty()) {
            Entry& entry = entries.back();
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            QString text;
            while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement &&
                                     xml.name() == u"translation")) {
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == u"numerusform")
                    entry.translations << xml.readElementText();
            }
            if (entry.translations.isEmpty())
                entry.translations << text;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

std::multiset<QString> Matches(const QString& text, const QRegularExpression& pattern) {
    std::multiset<QString> found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

// Every entry translated, with the source's placeholders and its one mnemonic (or none).
void Expect_Complete(const std::vector<Entry>& entries) {
    const QRegularExpression placeholder("(%[0-9n])");
    const QRegularExpression mnemonic("(&)[^&]");
    for (const Entry& entry : entries) {
        const std::string where = (entry.context + ": " + entry.source).toStdString();
        EXPECT_EQ(entry.type, QString()) << where;
        for (const QString& translation : entry.translations) {
            EXPECT_FALSE(translation.trimmed().isEmpty()) << where;
            EXPECT_EQ(Matches(translation, placeholder), Matches(entry.source, placeholder))
                << where << " -> " << translation.toStdString();
            EXPECT_EQ(Matches(translation, mnemonic).size(), Matches(entry.source, mnemonic).size())
                << where << " -> " << translation.toStdString();
        }
    }
}

// Every language's file.
QStringList Ts_Files() {
    QStringList files;
    QDirIterator found(QStringLiteral(TAVRIN_SOURCE_DIR "/ui/translations"),
                       {QStringLiteral("*.ts")}, QDir::Files);
    while (found.hasNext())
        files << found.next();
    EXPECT_FALSE(files.isEmpty());
    return files;
}

TEST(Translations, EveryEntryIsTranslated) {
    for (const QString& ts : Ts_Files()) {
        SCOPED_TRACE(ts.toStdString());
        const std::vector<Entry> entries = Read_Ts(ts);
        EXPECT_FALSE(entries.empty());
        Expect_Complete(entries);
    }
}

// What the code marks today, collected afresh into a copy: a text added without its
// translation, or a translation whose text has gone, fails until the file is brought up to date.
TEST(Translations, HoldEveryMarkedTextAndNoOther) {
    if (!QFile::exists(QStringLiteral(TAVRIN_LUPDATE)))
        GTEST_SKIP() << "lupdate (qt6-l10n-tools) is not installed";
    QStringList sources;
    for (const char* folder : {"ui", "dialogs"}) {
        QDirIterator files(QStringLiteral(TAVRIN_SOURCE_DIR "/") + QLatin1String(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        while (files.hasNext())
            sources << files.next();
    }
    const auto texts = [](const std::vector<Entry>& entries) {
        std::set<std::pair<QString, QString>> all;
        for (const Entry& entry : entries)
            all.emplace(entry.context, entry.source);
        return all;
    };
    for (const QString& ts : Ts_Files()) {
        SCOPED_TRACE(ts.toStdString());
        test::TempDir dir;
        const QString copy = QString::fromStdString((dir / "copy.ts").string());
        ASSERT_TRUE(QFile::copy(ts, copy));
        QStringList arguments{QStringLiteral("-I"), QStringLiteral(TAVRIN_SOURCE_DIR)};
        arguments << QStringLiteral(TAVRIN_LUPDATE_OPTIONS).split(QLatin1Char(' ')) << sources
                  << QStringLiteral("-ts") << copy;
        QProcess lupdate;
        lupdate.start(QStringLiteral(TAVRIN_LUPDATE), arguments);
        ASSERT_TRUE(lupdate.waitForFinished(60000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

        const std::vector<Entry> fresh = Read_Ts(copy);
        Expect_Complete(fresh);
        EXPECT_TRUE(texts(fresh) == texts(Read_Ts(ts)))
            << "texts were added or removed: cmake --build build --target update_translations";
    }
}

} // namespace
} // namespace tavrin
