#pragma once

#include "foundation/export.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

struct InfoAttachment {
    std::uint32_t id = 0;
    std::uint8_t index = 0; ///< its number from 1, with bit 0x80 set
    QString name{};
};

/// An information item taken apart.
struct InformationItem {
    QString text{};
    std::vector<InfoAttachment> attachments{};
    QByteArray firstTrailer{};  ///< the 70 bytes of the trailer of type 1, when there is one
    QByteArray secondTrailer{}; ///< the same for type 2
};

/// `attachmentIds` comes from the item's header, one for each attachment record at the block's end.
InformationItem SplitInformationItem(QByteArrayView block, std::span<const std::uint32_t> attachmentIds = {},
                                     bool withTrailers = false);

std::uint32_t GetUserGradeWord();
/// The highest grade bit of a rights word, or 0. The word 0 stands for the current user's.
std::uint32_t GetTopGrade(std::uint32_t rights = 0);
QString GetTopGradeName(std::uint32_t rights, const QMap<std::uint32_t, QString>& gradeNames);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
