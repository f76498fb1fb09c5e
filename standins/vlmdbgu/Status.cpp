#include "sdk/driver/Status.h"

#include "standins/model/Ledger.h"
#include "support/Text.h"

namespace nVLMDBG100 {
namespace {

class Origin final : public iStatus2Implementation {
public:
    Origin(const char* component, const char* file, std::uint32_t line)
        : m_component(orEmpty(component)), m_file(orEmpty(file)), m_line(line)
    {}

    const char* getComponent() const noexcept override { return m_component.c_str(); }
    const char* getFile() const noexcept override { return m_file.c_str(); }
    std::uint32_t getLine() const noexcept override { return m_line; }
    void release() noexcept override { delete this; }

private:
    const std::string m_component;
    const std::string m_file;
    const std::uint32_t m_line;
    const standin::Open m_open{"status origin"};
};

} // namespace

void tStatus2::_allocateImplementationObject(std::int32_t code, const char* component, const char* file,
                                             std::uint32_t line, const char*) noexcept
{
    auto* origin = new (std::nothrow) Origin(component, file, line);
    clear();
    m_implementation = origin;
    m_code = code;
}

void tStatus2::_assign(const tStatus2& other) noexcept
{
    const std::int32_t code = other.m_code;
    if (const auto* origin = other.m_implementation)
        _allocateImplementationObject(code, origin->getComponent(), origin->getFile(), origin->getLine(), nullptr);
    else
        clear();
    m_code = code;
}

} // namespace nVLMDBG100
