#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A colour written in hexadecimal ("#1e90ff", "abc", "#a1b2c3d4"; the opacity pair comes last)
// as an sRGB colour. Spaces and tabs around the digits are ignored, line breaks are not; the
// 4-digit form is refused. Views reach it through the QML singleton of the same name.
class HexColor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static std::optional<QColor> parse(const QString &text);

    // The colour, or undefined when the text is no hexadecimal colour.
    Q_INVOKABLE QVariant color(const QString &text) const;
};
