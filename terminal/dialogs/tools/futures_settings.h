#pragma once

#include "dialogs/export.h"

#include <QString>

#include <optional>
#include <vector>

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

/// One contract of the futures calculator, a line of section "futures" of "FuturesCalc.ini".
struct FuturesContract {
    QString name;
    /// Per cent of the amount.
    float marginRate = 0;
    /// Per mille of the amounts, or yuan a lot when `feePerLot`.
    float fee = 0;
    float t0Fee = 0;
    float unitsPerLot = 0;
    bool feePerLot = false;
    bool t0FeePerLot = false;

    bool operator==(const FuturesContract&) const = default;
};

/// The calculator's contracts and choices, loaded from and saved to its file.
struct FuturesSettings {
    explicit FuturesSettings(QString path);

    void Load();
    /// Writes every contract and the choices; the lines of contracts deleted since are removed from the file.
    bool Save() const;

    FuturesContract* Find(const QString& name);
    const FuturesContract* At(int index) const;

    QString path;
    std::vector<FuturesContract> contracts;
    /// Per cent of the opening price.
    float minimumProfit = 0;
    float maximumLoss = 0;
    /// 0 long, 1 short.
    int direction = 0;
    int selected = 0;
    int t0 = 0;
};

/// A run-log line of the futures settings: the line number of the place and what went wrong.
void LogFuturesLine(int line, const QString& description);

/// The file of the program's settings folder.
QString FuturesSettingsPath();

/// One trade's figures.
struct FuturesResult {
    float openAmount = 0;
    float closeAmount = 0;
    float openMargin = 0;
    float closeMargin = 0;
    float fee = 0;
    float profit = 0;
    float profitRate = 0;
    float breakEven = 0;
    float minimumProfitPrice = 0;
    float maximumLossPrice = 0;
};

FuturesResult CalculateFutures(const FuturesContract& contract, const FuturesSettings& settings, float openPrice,
                               float closePrice, float quantity);

/// A number as the settings show it: three decimals (two for `decimals` 2) without trailing zeros or point.
QString TrimmedNumber(float value, int decimals = 3);

/// A field's text as the settings take it: digits and "." only, an empty text being 0; nothing for anything else.
std::optional<float> ParseSettingNumber(const QString& text);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
