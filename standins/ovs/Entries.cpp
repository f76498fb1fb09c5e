#include "standins/model/Calls.h"
#include "standins/model/Store.h"
#include "support/com/TaskMemory.h"

namespace {

HRESULT connect(const wchar_t* machine, IovsStorage** storage)
{
    const auto opened = standin::openStorage(orEmpty(machine));
    if (!opened || standin::model()->system(orEmpty(machine)).connectionState < 0)
        return kStoreUnavailable;
    return handOut(opened, storage);
}

} // namespace

HRESULT ovsGetConfiguration(const wchar_t* machine, DWORD, IovsStorage** storage)
{
    return standin::serve("ovsGetConfiguration", [&] { return connect(machine, storage); });
}

HRESULT ovsGetConfigurationEx(const OvsConfigurationRequest* request, IovsStorage** storage)
{
    return standin::serve("ovsGetConfigurationEx", [&] {
        if (request->size != sizeof *request || orEmpty(request->storageName) != L"Telvo")
            return E_INVALIDARG;
        return connect((request->flags & kOvsRequestOnMachine) ? request->machine : nullptr, storage);
    });
}
