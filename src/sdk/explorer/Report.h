#pragma once

// The technical-support report: what the explorer asks, and the writer that it hands over.

#include "sdk/Platform.h"

struct IovReportCell : IUnknownUpTo<7> {
    STDMETHOD(WriteLink)(const wchar_t* target, const wchar_t* text, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovReportCell> = "{F3141A76-4544-4231-BB7C-74FB5AC92483}"_guid; // chosen here

struct IovReportRow : IUnknown {
    STDMETHOD(AddCell)(DWORD firstWord, DWORD style, const wchar_t* width, const wchar_t* text) noexcept = 0;
    STDMETHOD(AddCellObject)(DWORD firstWord, DWORD style, const wchar_t* width, IovReportCell** cell) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovReportRow> = "{D399F36B-FF41-49D4-8450-BCA160F57806}"_guid; // chosen here

struct IovReportTable : IUnknown {
    STDMETHOD(AddRow)(OvkWord, IovReportRow** row) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovReportTable> = "{39164FB8-2E10-4E95-92FE-2453B804D085}"_guid; // chosen here

struct IovReportWriter : IUnknownUpTo<6> {
    STDMETHOD(WriteAnchor)(const wchar_t* anchor) noexcept = 0;
    OVK_RESERVED_SLOT(7)
    STDMETHOD(WriteHeading)(const wchar_t* text, DWORD level) noexcept = 0;
    OVK_RESERVED_SLOT(9)
    OVK_RESERVED_SLOT(10)
    OVK_RESERVED_SLOT(11)
    OVK_RESERVED_SLOT(12)
    STDMETHOD(CreateTable)(DWORD columns, const wchar_t* width, IovReportTable** table) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovReportWriter> = "{D4473711-DFA6-4C65-9988-79BB937FE604}"_guid; // chosen here

struct IovReportable : IUnknown {
    STDMETHOD(WriteReport)(const wchar_t* machine, OvkWord, OvkWord, IovReportWriter* writer) noexcept = 0;
    STDMETHOD(GetReportName)(BSTR* name) noexcept = 0;
    STDMETHOD(GetReportIcon)(long state, HICON* icon) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovReportable> = "{392574D4-4D33-4BEC-898A-0A80BE0255F8}"_guid;

struct IovTechSupport : IUnknown {
    STDMETHOD(Method3)(OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(Method4)(OvkWord, OvkWord, OvkWord, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovTechSupport> = "{DD4BD904-BA32-4BFA-AA5E-B497C0037E26}"_guid;
