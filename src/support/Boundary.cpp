#include "support/Boundary.h"

#include <new>

HRESULT resultOfCurrentException() noexcept
{
    try {
        throw;
    } catch (HRESULT result) {
        return result;
    } catch (const HResultCarrier& exception) {
        return exception.result();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
