/*
 * Sets the application's translators for a locale: the translators an earlier call installed are
 * found among app's direct children by their object name, then removed and deleted. For any locale
 * other than C, the program's catalogue from the resources and Qt's qtbase catalogue are loaded,
 * and each one that loads is installed.
 */
#include "ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tavrin {
namespace {

constexpr char kInstalledName[] = "TavrinTranslator";

bool Install(QCoreApplication& app, const QLocale& locale, const QString& name,
             const QString& folder) {
    // Parented to app, so it is a direct child that a later call finds by this object name; a
    // failed load deletes it at once.
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QString::fromLatin1(kInstalledName));
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace

Translations_Loaded Install_Translations(QCoreApplication& app, const QLocale& locale) {
    for (QTranslator* old : app.findChildren<QTranslator*>(QString::fromLatin1(kInstalledName),
                                                           Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    // The earlier translators are already gone, so both flags come back false and every text stays
    // untranslated.
    if (locale.language() == QLocale::C)
        return {};
    Translations_Loaded loaded;
    loaded.ours = Install(app, locale, QStringLiteral("tavrin-factory"), QStringLiteral(":/i18n"));
    loaded.qt = Install(app, locale, QStringLiteral("qtbase"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return loaded;
}

} // namespace tavrin
