#pragma once

#include "datastore/export.h"

#include "foundation/markets/stock_code.h"

#include <optional>

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

struct PageStyleSettings {
    QString styleName{};
    QString colorTemplate{};
    QString hotKeyTemplate{};
    QString defaultPage{};
    StockCode defaultStock{};
    MarketType indexBarMarket = kGroupDomestic;
};

/// Reads which page the terminal opens at start.
class CPageStyleFile {
public:
    /// By default "windowstyle.ini" in the settings folder.
    explicit CPageStyleFile(const QString& path = {});

    /// Nothing for a style without a name or without a default page.
    std::optional<PageStyleSettings> ReadStyle(const QString& name) const;
    std::optional<PageStyleSettings> ReadCurrentStyle() const;

private:
    QString m_path;
};

inline CPageStyleFile GetPageStyleFile()
{
    return CPageStyleFile();
}

} // namespace kav
KAV_DATASTORE_END_EXPORTS
