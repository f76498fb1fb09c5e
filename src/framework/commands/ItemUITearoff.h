#pragma once

#include "framework/commands/ItemUISimple.h"

/// The handlers of a command target, for an object that is not a COM object: the base of a view's display.
/// Its owner calls it from inside the boundary, so handlers may throw.
class CovItemUITearoff : public CovPlainMenus {
public:
    CovItemUITearoff() = default;
    CovItemUITearoff(const CovItemUITearoff&) = delete;
    CovItemUITearoff& operator=(const CovItemUITearoff&) = delete;
    virtual ~CovItemUITearoff() = default;

    HRESULT Execute(const GUID& command, long param) { return OnCommand(command, param); }
    HRESULT Update(OvkCmdUI* ui) { return OnUpdate(ui); }
    virtual HRESULT GetCommandState(const GUID& /*command*/, long /*param*/, DWORD* /*state*/) { return S_FALSE; }

    virtual HRESULT SetCommandState(const GUID& /*command*/, long /*param*/, long /*newState*/, DWORD* /*oldState*/)
    {
        return S_FALSE;
    }

    HRESULT Method7(long argument) { return OnMethod7(argument); }
    HRESULT Method8(long argument) { return OnMethod8(argument); }

    HRESULT BuildStatusbar(DWORD flags, IUnknown* statusbar)
    {
        long position = 0;
        OnStatusbar(flags, statusbar, &position);
        return S_OK;
    }

protected:
    virtual HRESULT OnCommand(const GUID&, long) { return S_FALSE; }
    virtual HRESULT OnUpdate(OvkCmdUI*) { return S_FALSE; }
    virtual HRESULT OnStatusbar(DWORD, IUnknown*, long*) { return S_FALSE; }
    virtual HRESULT OnMethod7(long) { return S_FALSE; }
    virtual HRESULT OnMethod8(long) { return S_FALSE; }
};
