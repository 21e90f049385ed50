#pragma once

#include "drawbase/view/request_cycle.h"
#include "tests/drawbase/support/chart_page.h"

namespace kav {

/// The page's only linked part while it lives: it counts the request cycles that the page's units hand on to their
/// linked parts.
class LinkedRequestListener : public CQXBase {
public:
    explicit LinkedRequestListener(TestChartPage& page) : m_page(page) { m_page.linkedParts = {this}; }
    ~LinkedRequestListener() override { m_page.linkedParts.clear(); }
    LinkedRequestListener(const LinkedRequestListener&) = delete;
    LinkedRequestListener& operator=(const LinkedRequestListener&) = delete;

    void MakeDataRequest(RequestCycle&) override { ++asked; }

    int asked = 0;

private:
    TestChartPage& m_page;
};

} // namespace kav
