/*
 * GoogleTest finds these overloads through the argument's namespace, so they stand in the global
 * one, as Qt's types do.
 */
#pragma once

#include <QRect>
#include <QString>

#include <ostream>

// Readable values in the message of a failed expectation.

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << bytes.toHex(' ').toStdString();
}

inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

// QRect(1, 2, 30, 40) prints as 30x40 at (1, 2).
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.width() << 'x' << rect.height() << " at (" << rect.x() << ", " << rect.y() << ')';
}
