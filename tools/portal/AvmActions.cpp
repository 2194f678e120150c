#include "AvmActions.h"

namespace {

std::string le16(uint32_t v)
{
    return { static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF) };
}

std::string le32(uint32_t v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}

} // namespace

void AvmActions::simple(uint8_t code)
{
    m_code += static_cast<char>(code);
}

void AvmActions::withData(uint8_t code, const std::string& data)
{
    m_code += static_cast<char>(code);
    m_code += le16(static_cast<uint32_t>(data.size()));
    m_code += data;
}

void AvmActions::branch(uint8_t code, const std::string& label)
{
    withData(code, le16(0));
    m_branches.push_back({ m_code.size() - 2, m_code.size(), label });
}

AvmActions& AvmActions::pushString(const std::string& text)
{
    withData(0x96, std::string(1, '\0') + text + std::string(1, '\0'));
    return *this;
}

AvmActions& AvmActions::pushInt(int32_t value)
{
    withData(0x96, std::string(1, '\x07') + le32(static_cast<uint32_t>(value)));
    return *this;
}

AvmActions& AvmActions::pushBool(bool value)
{
    withData(0x96, std::string(1, '\x05') + std::string(1, value ? '\x01' : '\0'));
    return *this;
}

AvmActions& AvmActions::getVariable()
{
    simple(0x1C);
    return *this;
}

AvmActions& AvmActions::setVariable()
{
    simple(0x1D);
    return *this;
}

AvmActions& AvmActions::getProperty()
{
    simple(0x22);
    return *this;
}

AvmActions& AvmActions::setProperty()
{
    simple(0x23);
    return *this;
}

AvmActions& AvmActions::add()
{
    simple(0x47);
    return *this;
}

AvmActions& AvmActions::less()
{
    simple(0x48);
    return *this;
}

AvmActions& AvmActions::equals()
{
    simple(0x49);
    return *this;
}

AvmActions& AvmActions::logicalNot()
{
    simple(0x12);
    return *this;
}

AvmActions& AvmActions::ifTrue(const std::string& label)
{
    branch(0x9D, label);
    return *this;
}

AvmActions& AvmActions::jump(const std::string& label)
{
    branch(0x99, label);
    return *this;
}

AvmActions& AvmActions::label(const std::string& name)
{
    m_labels[name] = m_code.size();
    return *this;
}

AvmActions& AvmActions::gotoFrame(uint16_t frame)
{
    withData(0x81, le16(frame));
    return *this;
}

AvmActions& AvmActions::gotoLabel(const std::string& name)
{
    withData(0x8C, name + std::string(1, '\0'));
    return *this;
}

AvmActions& AvmActions::play()
{
    simple(0x06);
    return *this;
}

AvmActions& AvmActions::stop()
{
    simple(0x07);
    return *this;
}

AvmActions& AvmActions::nextFrame()
{
    simple(0x04);
    return *this;
}

AvmActions& AvmActions::setTarget(const std::string& target)
{
    withData(0x8B, target + std::string(1, '\0'));
    return *this;
}

AvmActions& AvmActions::addToProperty(const std::string& target, Property property, int32_t delta)
{
    pushString(target).pushInt(property).pushString(target).pushInt(property).getProperty();
    pushInt(delta).add().setProperty();
    return *this;
}

std::string AvmActions::bytes() const
{
    std::string code = m_code;
    for (const Branch& b : m_branches) {
        auto it = m_labels.find(b.label);
        const size_t target = it == m_labels.end() ? b.end : it->second;
        const auto offset = static_cast<int16_t>(static_cast<int64_t>(target) - static_cast<int64_t>(b.end));
        const std::string field = le16(static_cast<uint16_t>(offset));
        code[b.field] = field[0];
        code[b.field + 1] = field[1];
    }
    return code + std::string(1, '\0');
}
