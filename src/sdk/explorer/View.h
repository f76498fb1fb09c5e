#pragma once

// What the explorer asks of a view in its right-hand pane. Where one version ends is chosen here.

#include "sdk/Platform.h"

struct OvkViewInfo {
    GUID viewId{};
    DWORD infoWord = 0;
};
static_assert(sizeof(OvkViewInfo) == 20 && offsetof(OvkViewInfo, infoWord) == 16);

struct IovItemView : IUnknown {
    STDMETHOD(Method3)(OvkWord) noexcept = 0;
    STDMETHOD(GetInfo)(OvkViewInfo* info) noexcept = 0;
    STDMETHOD(GetName)(BSTR* name) noexcept = 0;
    STDMETHOD(Method6)(DWORD* viewWord) noexcept = 0;
    STDMETHOD(GetIcon)(HICON* icon) noexcept = 0;
    STDMETHOD(OvkCreateWindow)(HWND parent, HWND* window) noexcept = 0;
    STDMETHOD(DestroyWindow)() noexcept = 0;
    STDMETHOD(Method10)(OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(Deactivating)() noexcept = 0;
    STDMETHOD(Activate)() noexcept = 0;
    STDMETHOD(Deactivate)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovItemView> = "{8529D98F-D351-40AD-A5F0-E387CA2E80DD}"_guid;

struct IovItemView2 : IovItemView {
    STDMETHOD(ViewDocked)() noexcept = 0;
    STDMETHOD(ViewUndocked)() noexcept = 0;
    STDMETHOD(NotifyClose)() noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovItemView2> = "{52E156C9-75B6-4DBD-882D-ADD88CCC0E18}"_guid;

struct IovItemView3 : IovItemView2 {
    STDMETHOD(Method17)(DWORD* orderWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovItemView3> = "{83B94536-1295-46D3-A4E2-F0782D1BE23B}"_guid;
