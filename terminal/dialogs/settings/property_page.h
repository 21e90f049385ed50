#pragma once

#include <QWidget>

namespace kav {

/// A page of a settings sheet. Its number is the one by which commands ask the sheet to open it.
class CQXPropertyPageBase : public QWidget {
    Q_OBJECT

public:
    CQXPropertyPageBase(int templateId, const QString& title, QWidget* parent = nullptr)
        : QWidget(parent), m_templateId(templateId)
    {
        setWindowTitle(title);
    }

    int GetTemplateId() const { return m_templateId; }

    /// The sheet's OK and Cancel, for every page that it holds.
    virtual void OnOK() {}
    virtual void OnCancel() {}

private:
    int m_templateId;
};

} // namespace kav
