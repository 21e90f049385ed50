#pragma once

#include <QString>

#include <optional>

// The account service speaks key=value lines in frames: the tag 1974 in 16 bits, the length in 32, the payload.
// Requests are enciphered, answers are not.

namespace kav {

/// Enciphers and deciphers alike.
QByteArray LoginStreamCipher(QByteArray data, const QByteArray& key);
QByteArray BuildLoginFrame(const QByteArray& payload);

/// Takes the first whole frame out of the buffer. A buffer that does not begin with a frame is emptied.
std::optional<QByteArray> TakeLoginFrame(QByteArray& buffer);

/// The markers are found in any case; without the second the rest of the text is taken.
QString ExtractBetween(const QString& text, const QString& start, const QString& end);
QString AnswerValue(const QString& answer, const QString& key);

} // namespace kav
