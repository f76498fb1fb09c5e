#pragma once

#include "sdk/SystemApi.h"
#include "support/com/ComPtr.h"

#include <string>
#include <vector>

namespace sysapicpp {

using Text = std::wstring;
using Texts = std::vector<Text>;
using TwoTexts = std::pair<Text, Text>;
using Objects = std::vector<CvlComPtr<IUnknown>>;

class iNotificationCallback {
public:
    virtual void OnNotification(ULONG value, const Texts& texts) = 0;

protected:
    ~iNotificationCallback() = default;
};

/// The operations of the system-configuration framework. A failure is thrown as an HResultException, whose message
/// is the `details` text where there is one.
template <class Bag>
class Framework {
public:
    using Bags = std::vector<Bag>;

    virtual ~Framework() = default;

    virtual Bag CreatePropertyBag() = 0;
    virtual Bags GetBagsByValue(OvkWord value) = 0;
    virtual Bags GetBagsByThreeValues(OvkWord first, OvkWord second, OvkWord third) = 0;
    virtual Texts GetTextsByValue(OvkWord value) = 0;
    virtual Bag GetBagByText(const Text& text) = 0;
    virtual Objects GetObjectsByText(const Text& text) = 0;
    /// `callback` must stay alive until the registration is ended.
    virtual void RegisterForNotifications(const Text& text, iNotificationCallback& callback) = 0;
    virtual void UnregisterForNotifications(const Text& text) = 0;
    /// `values` must not be empty. Gives the framework's success code.
    virtual HRESULT SendBagAndValues(const Bag& bag, const std::vector<OvkWord>& values, bool flag) = 0;
    virtual void SendTextAndValue(const Text& text, OvkWord value) = 0;
    virtual OvkWord GetValue() = 0;
    virtual TwoTexts GetTwoTextsByTwoTexts(const Text& first, const Text& second) = 0;
    /// Applies the bag's modified properties to its device.
    virtual void Persist(const Bag& bag, bool flag, bool& answer, Text& details) = 0;
    virtual void SendThreeTexts(const Text& first, const Text& second, const Text& third) = 0;
    virtual Bag GetBag() = 0;
    virtual void SendTextAndFlag(const Text& text, bool flag) = 0;
    virtual Text GetTextByTextAndTwoValues(const Text& text, OvkWord first, OvkWord second) = 0;
    virtual OvkWord GetValueByThreeTextsAndFlag(const Text& first, const Text& second, bool flag,
                                                const Text& third) = 0;
    virtual void SendThreeTextsAndFlag(const Text& first, const Text& second, bool flag, const Text& third) = 0;
    virtual void SendTwoTexts(const Text& first, const Text& second) = 0;
    virtual OvkWord GetValueWithDetails(const Text& text, OvkWord value, Text& details) = 0;
    virtual void SendFlag(bool flag) = 0;
    virtual void SendTextWithDetails(const Text& text, Text& details) = 0;
    virtual Bag GetBagWithDetails(const Text& text, OvkWord first, OvkWord second, Text& details) = 0;
    virtual Text GetTextWithDetails(const Text& text, OvkWord value, Text& details) = 0;
    virtual Bags GetBagsByValue3(OvkWord value) = 0;
    /// `otherBags` may be null. The framework's refusal is an ImportException.
    virtual void Import(const Text& text, const Bags& bags, const Bags* otherBags, OvkWord value,
                        const std::vector<ovSysImportRecord>& records, bool flag, bool& inAndOut,
                        Bags& rejectedBags) = 0;
    virtual TwoTexts GetTwoTextsByTwoTextsAndValues(const Text& first, const Text& second, OvkWord firstValue,
                                                    OvkWord secondValue) = 0;
    virtual void SendTextAndValueWithDetails(const Text& text, OvkWord value, Text& details) = 0;
};

} // namespace sysapicpp
