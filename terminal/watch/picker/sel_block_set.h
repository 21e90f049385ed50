#pragma once

#include "watch/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_WATCH_BEGIN_EXPORTS
namespace kav {

class ZUBBlockPPageT;

/// "自选股设置": the custom stocks edited on the stock page of the block wizard.
class CSelBlockSet : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 10312;

    explicit CSelBlockSet(QWidget* parent = nullptr);

    ZUBBlockPPageT* Page() const { return m_page; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    ZUBBlockPPageT* m_page;
};

} // namespace kav
KAV_WATCH_END_EXPORTS
