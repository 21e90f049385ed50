/*
 * Keeps the calculator's contracts and choices in memory, moves them to and from an ini file, and
 * works out the figures of one trade. Constructing the settings loads them at once from the given
 * path, and Save later writes the in-memory state back to that same path. The calculation touches
 * no file: it takes a contract, the direction and the two percentages from the settings, and
 * returns plain numbers. Two text helpers turn such numbers into field text and typed text back
 * into numbers.
 */
#include "dialogs/tools/futures_settings.h"

#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/system/run_log.h"
#include "foundation/system/text_utils.h"

#include <QStringList>

#include <algorithm>

namespace kav {
namespace {

constexpr char kContracts[] = "futures";
constexpr char kSystem[] = "system";

} // namespace

void LogFuturesLine(int line, const QString& description)
{
    // The four values go in with a single arg call, so a "%1" inside the description, which may be
    // a raw line of the ini file, stays as it is.
    WriteRunLog(QString("模块：%1  文件：%2 行：%3 \r\n\t\t\t描述：%4")
                    .arg(log_module::kProgram, "DlgFuturesSetting", QString::number(line), description));
}

namespace {

// The order of the fields is the file format. Load picks them by position, with the T+0 fee at 4
// after the per-lot flag at 3, so a change here needs the same change there.
QString ContractLine(const FuturesContract& c)
{
    return QString::asprintf("%.3f;%.3f;%2f;%d;%.3f;%d", double(c.marginRate), double(c.fee), double(c.unitsPerLot),
                             int(c.feePerLot), double(c.t0Fee), int(c.t0FeePerLot));
}

} // namespace

FuturesSettings::FuturesSettings(QString path) : path(std::move(path))
{
    Load();
}

QString FuturesSettingsPath()
{
    return GetSettingFile("FuturesCalc.ini");
}

void FuturesSettings::Load()
{
    contracts.clear();
    QStringList keys;
    QStringList values;
    const qsizetype count = ReadIniSectionEntries(path, kContracts, keys, &values);
    for (qsizetype entry = 0; entry < count; ++entry) {
        const QString& key = keys[entry];
        const QString& value = values[entry];
        // An empty value is skipped silently, while one with too few parts is logged first.
        // Neither stops the remaining contracts from loading.
        if (value.isEmpty())
            continue;
        const QStringList parts = SplitString(value, ";");
        if (parts.size() < 6) {
            LogFuturesLine(73, value);
            continue;
        }
        contracts.push_back({.name = key,
                             .marginRate = parts[0].toFloat(),
                             .fee = parts[1].toFloat(),
                             .t0Fee = parts[4].toFloat(),
                             .unitsPerLot = parts[2].toFloat(),
                             .feePerLot = parts[3].toInt() != 0,
                             .t0FeePerLot = static_cast<int>(parts[5].toDouble()) != 0});
    }
    minimumProfit = ReadIniString(kSystem, "minprofit", path).toFloat();
    maximumLoss = ReadIniString(kSystem, "Loss", path).toFloat();
    direction = ReadIniInt(kSystem, "Type", path).value_or(0);
    selected = ReadIniInt(kSystem, "Market", path).value_or(0);
    t0 = ReadIniInt(kSystem, "T0", path).value_or(0);
}

bool FuturesSettings::Save() const
{
    bool ok = true;
    // Keys without a contract go first, so a renamed contract loses its old line here and gets its
    // new one below. The call stands left of "&& ok" so that a failure does not keep the later
    // writes from being tried.
    for (const QString& key : ReadIniSectionKeys(kContracts, path)) {
        const bool kept = std::ranges::any_of(contracts, [&](const FuturesContract& c) { return c.name == key; });
        if (!kept)
            ok = DeleteIniKey(kContracts, key, path) && ok;
    }
    for (const FuturesContract& contract : contracts)
        ok = WriteIniString(kContracts, contract.name, ContractLine(contract), path) && ok;
    ok = WriteIniString(kSystem, "Loss", QString::asprintf("%.3f", double(maximumLoss)), path) && ok;
    ok = WriteIniString(kSystem, "minprofit", QString::asprintf("%.3f", double(minimumProfit)), path) && ok;
    ok = WriteIniInt(kSystem, "Type", direction, path) && ok;
    ok = WriteIniInt(kSystem, "Market", selected, path) && ok;
    return WriteIniInt(kSystem, "T0", t0, path) && ok;
}

// Gives the first contract of that name, or null. The pointer leads into the vector, so adding or
// deleting contracts or calling Load can leave it dangling.
FuturesContract* FuturesSettings::Find(const QString& name)
{
    auto found = std::ranges::find(contracts, name, &FuturesContract::name);
    return found == contracts.end() ? nullptr : &*found;
}

const FuturesContract* FuturesSettings::At(int index) const
{
    // An index of -1 or one past the end gives null, which matters because the selection read from
    // the file is not checked against the contracts on loading.
    return index >= 0 && index < int(contracts.size()) ? &contracts[std::size_t(index)] : nullptr;
}

FuturesResult CalculateFutures(const FuturesContract& contract, const FuturesSettings& settings, float openPrice,
                               float closePrice, float quantity)
{
    FuturesResult r;
    r.openAmount = openPrice * quantity * contract.unitsPerLot;
    r.closeAmount = closePrice * quantity * contract.unitsPerLot;
    r.openMargin = contract.marginRate * r.openAmount * 0.01F;
    r.closeMargin = r.closeAmount * contract.marginRate * 0.01F;
    // A per-lot fee is paid at opening and at closing, hence the 2: 5 yuan on 2 lots costs 20. Per
    // mille, 0.1 on amounts of 60000 and 62000 costs 12.2.
    r.fee = contract.feePerLot ? contract.fee * quantity * 2 : (r.openAmount + r.closeAmount) * contract.fee * 0.001F;
    const bool isLong = settings.direction == 0;
    r.profit = isLong ? r.closeAmount - r.openAmount - r.fee : r.openAmount - r.closeAmount - r.fee;
    // The fee is spread over every unit traded, not over the lots.
    const float units = quantity * contract.unitsPerLot;
    // With 2 lots of 10 units and a fee of 20, each unit bears 1, so a long trade opened at 3000
    // breaks even at 3001. Zero units would otherwise divide by zero.
    const float feePerUnit = units == 0 ? 0 : r.fee / units;
    r.breakEven = isLong ? openPrice + feePerUnit : openPrice - feePerUnit;
    // Both moves are per cent of the opening price but are counted from the break-even, so the fee
    // is already covered: 2 per cent of 3000 puts the long profit price at 3061.
    const float profitMove = settings.minimumProfit * openPrice * 0.01F;
    const float lossMove = settings.maximumLoss * openPrice * 0.01F;
    r.minimumProfitPrice = isLong ? profitMove + r.breakEven : r.breakEven - profitMove;
    r.maximumLossPrice = isLong ? r.breakEven - lossMove : lossMove + r.breakEven;
    const float capital = r.fee + r.openMargin + r.closeMargin;
    r.profitRate = capital == 0 ? 0 : r.profit / capital * 100;
    return r;
}

QString TrimmedNumber(float value, int decimals)
{
    QString text = QString::number(double(value), 'f', decimals);
    if (text.contains('.')) {
        // Zeros are cut only behind a point, otherwise "100" would shrink to "1". "12.500" becomes
        // "12.5", and "3.000" loses its point too.
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

std::optional<float> ParseSettingNumber(const QString& text)
{
    for (QChar c : text) {
        // This also turns away signs, exponents and spaces, some of which toFloat would accept, as
        // in "-1" or "1e3".
        if ((c < '0' || c > '9') && c != '.')
            return std::nullopt;
    }
    if (text.isEmpty())
        return 0.0F;
    bool ok = false;
    // Text such as "1.2.3" passes the character check and is caught here.
    const float value = text.toFloat(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace kav
