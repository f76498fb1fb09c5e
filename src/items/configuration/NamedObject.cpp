/*
 * Carries out what items with a user-chosen name share: icon, flags, renaming and deleting,
 * steered by the record that m_kind refers to. The driver is addressed by the id from
 * driverObjectId, while the name and the parents are read from the item's own storage object.
 * Reads of the driver's storage run under a read guard and the rename under a write guard, each
 * ended before a box is shown. Errors gather in a tStatus2 that passes from call to call and is
 * tested where the outcome matters.
 */
#include "items/configuration/NamedObject.h"

#include "framework/moniker/StorageMoniker.h"
#include "framework/provider/Resources.h"
#include "resources/ResourceIds.h"
#include "surroundings/driver/ItemAdders.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/host/ResourceTexts.h"
#include "surroundings/store/StoreRefs.h"

namespace {

/// Only the driver's clear "no" forbids: what cannot be read is left for it to refuse when the user tries.
bool isAllowed(nVLDPAI100::tReader* reader, const GUID& id, tAttributeID permission)
{
    // The operands below run from left to right: a null reader ends the test before the read, and
    // status is looked at once the read has filled it. A value of 0 without an error is thus the
    // one case that gives false.
    tStatus2 status;
    return !reader || nVLDPAI100::getObjectU32Property(reader, id, permission, status) != 0 || status.isError();
}

} // namespace

void CTelvoNamedObject::OpenSessions(tStatus2& status)
{
    CTelvoAPIObj::OpenSessions(status);
    // A starting value. GetFlags replaces this bit with the driver's answer when the version is
    // compatible.
    m_flags |= kItemDeletable;
    m_storageClass = m_kind.storageClass;
    setIcon(m_kind.icon);
}

void CTelvoNamedObject::OnPopupMenu(MenuWriter& menu)
{
    menu.add({.command = m_kind.deleteCommand, .text = IDS_DELETE, .status = IDS_DELETE, .icon = kExplorerIconDelete});
}

GUID CTelvoNamedObject::driverObjectId(tStatus2& status) const
{
    // Without a twin, as for a scale, the tree's id is already the driver's and status stays as it
    // was. A task goes on to have its id translated through the session, so callers must look at
    // status before they rely on the id.
    if (!m_kind.hasDriverTwin)
        return itemGuid();
    GUID id{};
    nVLDPAI100::translateGUIBlobIDToObjectIDForSession(GetSession(status).get(), itemGuid(), &id, status);
    return id;
}

std::wstring CTelvoNamedObject::readName(tStatus2& status) const
{
    std::wstring name;
    tOvsObjectRef(storageObject()).getStringAttribute(m_kind.nameAttribute, name, status);
    return name;
}

STDMETHODIMP CTelvoNamedObject::GetIcon(long state, HICON* icon) noexcept
{
    // A kind without an invalid icon leaves here, so refreshValidity never runs for it.
    if (isOverlay(state) || m_kind.invalidIcon == kNoResource)
        return CovItemUI::GetIcon(state, icon);

    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, icon));
        if (!isVersionCompatible())
            return LoadResourceIcon(provider().get(), m_kind.icon, icon);
        // m_valid starts as false, so the invalid icon shows until a first check has succeeded.
        refreshValidity();
        return LoadResourceIcon(provider().get(), m_valid ? m_kind.icon : m_kind.invalidIcon, icon);
    });
}

/// The explorer asks for icons all the time, so the check is made once for each change of the configuration.
void CTelvoNamedObject::refreshValidity()
{
    tStatus2 status;
    const tStorageReadGuard read(GetSession(status), status);
    const std::uint64_t change = nVLDPAI100::getLastChangeNumber(read.reader(), status);
    // With m_checkedAtChange at 7, another 7 returns here and keeps m_valid, while an 8 goes on to
    // ask the driver.
    if (status.isError() || change == m_checkedAtChange)
        return;

    tStatus2 reason;
    const bool valid = nVLDPAI100::isObjectInInvalidState(read.reader(), driverObjectId(status), reason, status) == 0;
    // A failed check changes neither field, so the next request for an icon asks again even if the
    // change number is the same.
    if (!status.isError()) {
        m_valid = valid;
        m_checkedAtChange = change;
    }
}

STDMETHODIMP CTelvoNamedObject::GetFlags(DWORD* flags) noexcept
{
    if (!isVersionCompatible())
        return CovItemUI::GetFlags(flags);

    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, flags));
        tStatus2 status;
        const GUID id = driverObjectId(status);
        const tStorageReadGuard read(GetSession(status), status);
        // isAllowed keeps a status of its own, so a property that cannot be read sets its bit and
        // does not fail the call. The status here holds failures of the id and the session.
        const DWORD deletable = isAllowed(read.reader(), id, m_kind.deletableProperty) ? kItemDeletable : 0;
        const DWORD renamable = isAllowed(read.reader(), id, m_kind.renamableProperty) ? kItemRenamable : 0;

        // Both bits are cleared first, so that a permission withdrawn since the last call
        // disappears. The other bits of m_flags stay.
        m_flags = (m_flags & ~(kItemDeletable | kItemRenamable)) | deletable | renamable;
        *flags = m_flags;
        return status.isError() ? E_FAIL : kItemFlagsOverridden;
    });
}

STDMETHODIMP CTelvoNamedObject::SetName(BSTR name) noexcept
{
    if (!name)
        return E_POINTER;
    // The explorer may let go of the item while a box is up, or when it hears of the new name.
    const CvlComPtr<CovItemUI> keepAlive(this);
    return guarded(E_FAIL, [&] { return rename(name); });
}

HRESULT CTelvoNamedObject::rename(const wchar_t* name)
{
    tStatus2 status;
    const std::wstring currentName = readName(status);
    if (status.isError())
        return E_FAIL;
    // An unchanged name succeeds without a question or a write. The comparison is exact, so a
    // change from "Task1" to "task1" still goes to the driver.
    if (currentName == name)
        return S_OK;

    const GUID id = driverObjectId(status);
    const std::optional<bool> fixDependants = decideToFixDependants(id, status);
    if (!fixDependants)
        return E_FAIL;
    {
        // The name and the save share one guard. The block ends it before the message box and the
        // notifications, so the storage is not held locked while the user reads.
        const tStorageWriteGuard write(GetSession(status), status);
        nVLDPAI100::setObjectName(write.writer(), id, name, *fixDependants, status);
        nVLDPAI100::save(write.writer(), status);
    }
    if (status.isError()) {
        showMessageBox(hostServices(), m_kind.nameRejected.text, m_kind.nameRejected.caption, MB_OK);
        return E_FAIL;
    }

    // The new name is saved by now, so a failure from here on does not mean that the old name is
    // still in place.
    notifyParents(status);
    return status.isError() ? E_FAIL : S_OK;
}

/// Nothing when the question could not be shown: either answer changes other objects, so neither may be assumed.
std::optional<bool> CTelvoNamedObject::decideToFixDependants(const GUID& id, tStatus2& status) const
{
    // A task lists no dependant classes, so it takes this way out with no read and no question.
    if (m_kind.dependantClasses.empty())
        return true;

    std::vector<GUID> dependants;
    {
        // Over before the question, so that the driver is not locked while the user thinks.
        const tStorageReadGuard read(GetSession(status), status);
        tSSRawGUIDItemAdder adder(dependants);
        for (const tStorageClass dependantClass : m_kind.dependantClasses)
            nVLDPAI100::appendDependentObjects(read.reader(), id, dependantClass, adder, status);
    }
    if (dependants.empty())
        return false;
    const int answer =
        askUser(hostServices(), m_kind.askToFixDependants.text, m_kind.askToFixDependants.caption, MB_YESNO);
    // A Windows message box gives 0 when it cannot be shown, which becomes the empty result.
    // Otherwise IDYES gives true and IDNO false.
    return answer != 0 ? std::optional(answer == IDYES) : std::nullopt;
}

/// A folder sorts its children by name.
void CTelvoNamedObject::notifyParents(tStatus2& status) const
{
    for (const auto& parent : tOvsObjectRef(storageObject()).getReferenceArray(kAttrParents, status)) {
        VLIM parentMoniker;
        const GUID id = tOvsObjectRef(parent).getID(status);
        if (!status.isError())
            setStoreResult(status, FillVLIMFromSession(&parentMoniker, storage(), id));
        // The first parent that cannot be addressed ends the loop: those before it have been
        // notified, those after it are not.
        if (status.isError())
            return;
        notifyItem(hostServices(), parentMoniker, kNotifyChildrenChanged);
    }
}

/// The tree hears of the deletion from the storage observer.
HRESULT CTelvoNamedObject::OnDelete(bool noConfirm)
{
    tStatus2 status;
    const GUID id = driverObjectId(status);
    if (!noConfirm) {
        const std::wstring question = formatResourceText(m_kind.askToDelete.text, readName(status));
        // Any answer but Yes, also that of a box that could not be shown, leaves the object in
        // place.
        if (askUser(hostServices(), question, LoadProviderString(m_kind.askToDelete.caption), MB_YESNO) != IDYES)
            return S_FALSE;
    }

    deleteDriverObjects(GetSession(status), {&id, 1}, status);
    return status.isError() ? E_FAIL : S_OK;
}
