#pragma once

#include "dialogs/export.h"

#include "uikit/dialogs/property_sheet.h"

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

/// A page of a settings sheet. Its number is the one by which commands ask the sheet to open it.
class CQXPropertyPageBase : public CWekPropertyPage {
    Q_OBJECT

public:
    CQXPropertyPageBase(int templateId, const QString& title, QWidget* parent = nullptr)
        : CWekPropertyPage(title, parent), m_templateId(templateId)
    {}

    int GetTemplateId() const { return m_templateId; }

private:
    int m_templateId;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
