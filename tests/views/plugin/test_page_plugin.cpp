// A page plug-in that draws a page of its own and counts the stocks it is told of and the windows it lets go.
#include "foundation/records/stock_record.h"

#include <QMetaObject>
#include <QPainter>
#include <QWidget>

namespace {

int deletes = 0;

class TestPage : public QWidget {
public:
    using QWidget::QWidget;

    void Tell(const kav::StockRecord& stock)
    {
        setProperty("stockCalls", property("stockCalls").toInt() + 1);
        setProperty("stockName", stock.name);
        update();
    }

protected:
    /// A click asks the page to come to the front of its template frame.
    void mousePressEvent(QMouseEvent*) override
    {
        constexpr int kActivate = 110026;
        QMetaObject::invokeMethod(parentWidget(), "OnPluginMessage", Q_ARG(int, kActivate));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x10, 0x30, 0x50));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, "测试插件页\n" + property("stockName").toString());
    }
};

} // namespace

extern "C" {

Q_DECL_EXPORT const char* GetName()
{
    return "测试插件页";
}

Q_DECL_EXPORT QWidget* KESH_CreateView(QWidget* page, QWidget*)
{
    return new TestPage(page);
}

Q_DECL_EXPORT void KESH_SetStockInfo(QWidget* window, const kav::StockRecord* stock, std::uint32_t, int)
{
    if (auto* page = dynamic_cast<TestPage*>(window); page && stock)
        page->Tell(*stock);
}

Q_DECL_EXPORT void KESH_GetRequestData() {}

Q_DECL_EXPORT void KESH_OnDraw() {}

Q_DECL_EXPORT void KESH_Delete(QWidget* window)
{
    ++deletes;
    delete window;
}

/// How often the plug-in was asked to let a window go.
Q_DECL_EXPORT int TestDeleteCount()
{
    return deletes;
}
}
