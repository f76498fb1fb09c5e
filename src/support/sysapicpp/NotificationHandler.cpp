#include "support/sysapicpp/NotificationHandler.h"

#include "support/sysapicpp/Enumeration.h"
#include "support/sysapicpp/HResultException.h"

namespace sysapicpp {

STDMETHODIMP CovNotificationHandler::Notify(void* callback, ULONG value, IovSysEnumString* texts) noexcept
{
    if (!callback)
        return S_FALSE;
    if (!texts)
        return E_POINTER;

    // Only the API's own failures go back to it with their codes.
    return guarded(E_FAIL, [&] {
        try {
            Texts list;
            readAll(texts, list);
            static_cast<iNotificationCallback*>(callback)->OnNotification(value, list);
            return S_OK;
        } catch (const HResultException& exception) {
            return exception.result();
        }
    });
}

} // namespace sysapicpp
