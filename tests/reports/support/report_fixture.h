/*
 * Gives a report window under test a generated market to ask about and brings the answers back to
 * it. Open writes the files and installs the local store, Show sends the requests of a page, and
 * OnAnswer passes each answer to the window and counts it, which is what AwaitAnswer waits for.
 * Open has to run before a page is shown, and TearDown takes the store away while the window still
 * exists.
 */
#pragma once

#include "comm/sender.h"
#include "datastore/local_store_link.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_files.h"
#include "grid/columns/column_registry.h"
#include "grid/control/cell_text.h"
#include "platform/scoped_hook.h"
#include "reports/table_window.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/market/sample_writer.h"

#include <gtest/gtest.h>

namespace kav {

inline constexpr StockCode kStock{0x1101, "600000"};

/// A table window over a sample market, answered by the local store.
template <typename Window>
class ReportFixture : public testing::Test, AnswerReceiver {
protected:
    void Open(int shareCount, int dayCount, QSize size)
    {
        ASSERT_TRUE(WriteSampleMarket({.shareCount = shareCount, .dayCount = dayCount}));
        AddCategorySubtypes();
        store.emplace(dispatcher, [] { return true; });
        storeHook.emplace(SetLocalStore, &*store);
        RegisterAnswerWindow(this);
        window.resize(size);
        window.show();
    }
    void TearDown() override
    {
        FreeColumnGroups();
        // The hook was given the address of the store, so it is released before the store is
        // destroyed.
        storeHook.reset();
        store.reset();
        DestroyAllMarketTables();
    }
    void OnAnswer(const Answer& answer) override
    {
        window.OnCommData(answer);
        ++answerCount;
    }

    void Show(const PageParam& page)
    {
        window.ShowPage(page);
        window.RequestData();
        AwaitAnswer();
    }
    void AwaitAnswer()
    {
        // The count is taken when the wait starts, so an answer handled before this call does not
        // end it.
        ASSERT_TRUE(WaitFor([&, before = answerCount] { return answerCount > before; }));
    }
    /// The head of the window's first request, for an answer made by hand.
    RequestHead AskedHead()
    {
        const QByteArray request = window.BuildPageRequest(NextRequestId()).at(0);
        ByteReader in(request);
        return RequestHead::Read(in);
    }
    void Deliver(const QByteArray& packet) { window.OnCommData(Answer(packet)); }

    CQXGridTable& Grid() { return *window.GetActiveGrid(); }
    QString Cell(int row, ColumnId id) { return Grid().GetItemText(row, Grid().GetColumnIndexById(id)); }
    void ClickHeader(ColumnId id) { Grid().OnClickCell({0, Grid().GetColumnIndexById(id)}); }
    std::vector<double> Numbers(ColumnId id)
    {
        std::vector<double> numbers;
        // Row 0 holds the headers, the row ClickHeader clicks, so the numbers start at row 1.
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            numbers.push_back(GetCellNumber(Cell(row, id)));
        return numbers;
    }

    // Members are destroyed in reverse order: the window goes before the dispatcher, and the
    // temporary home outlives them all.
    TempHome home;
    CCommDataManager manager;
    AnswerDispatcher dispatcher{manager};
    std::optional<LocalStoreLink> store;
    std::optional<ScopedHook<LocalStore*>> storeHook;
    Window window;
    int answerCount = 0;
};

} // namespace kav
