#pragma once

#include <QString>

#include <optional>

// The account service speaks key=value lines in frames: the tag 1974 in 16 bits, the length in 32, the payload.
// Requests are enciphered, answers are not.

namespace kav {

/// Enciphers and deciphers alike.
QByteArray LoginStreamCipher(QByteArray data, const QByteArray& key);
QByteArray BuildLoginFrame(const QByteArray& payload);
/// The tag 1974 and a length above 0, taken as signed; false for fewer than six bytes.
bool IsLoginFrameHead(QByteArrayView buffer);

/// Answers of the service are far smaller; a frame that claims more is refused.
inline constexpr int kLargestLoginPayload = 1024 * 1024;

struct LoginFrame {
    enum Kind { Incomplete, Whole, NotAFrame, TooLong };

    Kind kind = Incomplete;
    QByteArray payload{};
};

/// Takes the first whole frame out of the buffer. A buffer that does not begin with a frame, or with one that is too
/// long, is emptied.
LoginFrame TakeLoginFrame(QByteArray& buffer);

/// The leading digits after an optional sign, as the service's numbers are read; nothing without a digit.
std::optional<int> LeadingInteger(const QString& text);

/// The markers are found in any case; without the second the rest of the text is taken.
QString ExtractBetween(const QString& text, const QString& start, const QString& end);
QString AnswerValue(const QString& answer, const QString& key);

} // namespace kav
