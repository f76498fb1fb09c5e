#pragma once

#include "framework/wizard/CreateNewWizard.h"

struct IovHost;

/// Offers network devices and simulated devices under the device folder of a system that has a compatible driver.
class CvlTKFuiCreateNewWizard : public CovCreateNewWizard {
public:
    STDMETHODIMP Method6(OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method7(OvkWord, const GUID*, DWORD* first, DWORD* second) noexcept override;
    /// Any entry other than the two that it offers is taken for the class of the device to create.
    STDMETHODIMP RunEntry(const VLIM* target, const GUID* entryId, OvkWord, VLIM* result) noexcept override;
    STDMETHODIMP GetEntriesForItem2(GUID category, const VLIM* target, ULONG* count,
                                    OvkCreateNewRecord** entries) noexcept override;

private:
    /// With its reference, or null.
    CvlComPtr<IovHost> host() const noexcept;
    /// Empty for a target that belongs to no system. Throws E_FAIL when its system does not give its name.
    std::wstring machineOf(const VLIM& target) const;
    Entries entriesFor(const VLIM& target, const std::wstring& machine) const;
};
