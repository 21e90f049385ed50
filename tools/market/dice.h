#pragma once

#include "tools/market/export.h"

#include "foundation/markets/stock_code.h"

#include <cmath>
#include <random>

KAV_MARKET_BEGIN_EXPORTS
namespace kav {

/// Random numbers that are the same with every standard library, whose own distributions differ.
class Dice {
public:
    Dice(const StockCode& stock, quint64 seed) : m_engine(std::bit_cast<quint64>(stock) * kMixer + seed) {}

    double Between(double low, double high) { return low + (high - low) * std::ldexp(double(m_engine() >> 11), -53); }
    int Below(int count) { return int(m_engine() % quint64(count)); }
    bool Chance(double probability) { return Between(0, 1) < probability; }
    /// Close to a normal distribution with deviation 1.
    double Bell() { return Between(-1, 1) + Between(-1, 1) + Between(-1, 1); }

private:
    static constexpr quint64 kMixer = 0x9E3779B97F4A7C15;
    std::mt19937_64 m_engine;
};

} // namespace kav
KAV_MARKET_END_EXPORTS
