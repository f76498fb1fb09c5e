#include "panels/shared/NestedPanels.h"

#include "framework/provider/Resources.h"
#include "panels/GXPropSheet.h"
#include "panels/shared/ModalGX2.h"
#include "support/Text.h"
#include "surroundings/installation/PanelFiles.h"

LRESULT runSubPanel(const LaunchRequest& request, const PanelHandles& handles, const HostServicesLink& host,
                    HWND parent)
{
    tStatus2 status;
    CModalGX2 modal(request.spec, nullptr, handles.config, handles.tarven, host, parent, status);
    return status.isError() ? E_FAIL : modal.RunModal();
}

LRESULT runSubSheet(const LaunchRequest& request, const PanelHandles& handles, const HostServicesLink& host,
                    HWND parent, IovsObject* object, int captionId)
{
    const auto specs = tTKFuiProviderUtils::splitList(request.spec);
    if (specs.empty())
        return E_FAIL;

    const char* dispatchData = request.dispatchData ? request.dispatchData->c_str() : nullptr;
    CGXPropSheet sheet(object, handles.config, handles.tarven, dispatchData, host, parent);
    for (const std::string& spec : specs)
        sheet.AddPage(spec);
    sheet.SetCaption(loadNarrowString(captionId));
    return sheet.DoModal();
}

LRESULT runMessageBoxPanel(const LaunchRequest& request, const PanelHandles& handles, const HostServicesLink& host,
                           const CWnd& caller, const Panel& callerPanel, tStatus2& status)
{
    CModalGX2 modal(request.spec, nullptr, handles.config, handles.tarven, host, caller.GetSafeHwnd(), status);
    if (status.isError())
        return E_FAIL;

    const Panel box = callerPanel.other(modal.GetGXRef());
    box.write(control::kMessage, widen(request.text));
    modal.SetTitle(request.title);
    box.write(control::kBoxType, request.boxType);
    box.write(control::kParentRef, callerPanel.ref());
    modal.SetCaller(caller);
    return modal.RunModal();
}
