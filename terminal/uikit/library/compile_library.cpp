#include "uikit/library/compile_library.h"

#include "platform/module.h"

namespace kav {

bool CCompileDll::LoadDll()
{
    if (m_loaded)
        return true;
    const Result<Module> module = Module::Load("Compile.dll");
    if (!module)
        return false;
    m_closeCompile = module->Find<WekCloseCompileFunction>("WekCloseCompile");
    m_openExpress = module->Find<WekOpenExpressFunction>("WekOpenExpress");
    m_openCompile = module->Find<WekOpenCompileFunction>("WekOpenCompile");
    m_onMessage = module->Find<WekOnMessageFunction>("WekOnMessage");
    m_setControlColor = module->Find<SetControlColorFunction>("SetControlColor");
    m_showExpression = module->Find<QXShowExpressionFunction>("QXShowExpression");
    m_findExpression = module->Find<QXFindExpressionFunction>("QXFindExpression");
    m_loaded = true;
    return true;
}

QWidget* CCompileDll::OpenExpress(ExpressKind kind, const ExpressRequest& request)
{
    if (!m_openExpress)
        LoadDll();
    return m_openExpress ? m_openExpress(kind, &request) : nullptr;
}

bool CCompileDll::OpenCompile(QWidget* owner, CompileMode mode, QWidget** opened)
{
    return m_openCompile && m_openCompile(owner, mode, opened);
}

void CCompileDll::CloseCompile()
{
    if (m_closeCompile)
        m_closeCompile();
}

int CCompileDll::OnMessage(const FormulaMessage& message)
{
    return m_onMessage ? m_onMessage(&message) : 0;
}

void CCompileDll::SetControlColor(quint32 first, quint32 second)
{
    if (m_setControlColor)
        m_setControlColor(first, second);
}

int CCompileDll::FindExpression(const void* what)
{
    return m_findExpression ? m_findExpression(what) : 0;
}

CCompileDll& GetCompileDll()
{
    static CCompileDll binder;
    return binder;
}

bool LoadFormulaLibrary()
{
    return GetCompileDll().LoadDll() && GetCompileDll().OpenCompile(nullptr, CompileMode::FillHostTables);
}

QWidget* OpenKeyboardWizard(QWidget* owner, const QString& typed, const QRect& screenArea)
{
    return GetCompileDll().OpenExpress(ExpressKind::KeyboardWizard,
                                       {.owner = owner, .text = typed, .area = screenArea});
}

} // namespace kav
