/*
 * Decides by name alone whether a file is a screenshot: it needs an image extension and one of the
 * known opening words, both compared without regard to case.
 */
#include "ScreenshotNames.h"

#include <QStringList>

bool ScreenshotNames::matches(const QString &fileName)
{
    static const QStringList extensions{".png", ".jpg", ".jpeg", ".webp"};
    // French is listed with both the typographic and the plain apostrophe, since they are
    // different characters to startsWith.
    static const QStringList prefixes{
        "Screenshot",      "Screen Shot",
        "Bildschirmfoto",  "Capture d’écran",
        "Capture d'écran", "Captura de pantalla",
        "Captura de ecrã", "Captura de tela",
        "Schermata",       "Schermafbeelding",
        "Zrzut ekranu",    "Snímek obrazovky",
        "Снимок экрана",   "Знімок екрана",
        "Skärmbild",       "Skjermbilde",
        "Skærmbillede",    "Kuvakaappaus",
        "Ekran görüntüsü", "スクリーンショット",
        "屏幕截图",        "截图",
        "螢幕擷圖",        "스크린샷",
    };
    if (fileName.startsWith(u'.'))
        return false;
    const bool image = std::any_of(extensions.begin(), extensions.end(),
                                   [&](const QString &ext) { return fileName.endsWith(ext, Qt::CaseInsensitive); });
    // Only the start counts: "screenshot 1.PNG" matches, "My Screenshot.png" does not.
    return image && std::any_of(prefixes.begin(), prefixes.end(), [&](const QString &prefix) {
               return fileName.startsWith(prefix, Qt::CaseInsensitive);
           });
}
