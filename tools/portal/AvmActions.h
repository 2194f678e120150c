#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Byte code of the movie format's first script generation, as carried by frame and button
// actions. Branches name labels; bytes() patches their offsets and appends the end flag.
class AvmActions
{
public:
    // Property numbers of the get/set property actions.
    enum Property { X = 0, Y = 1, XScale = 2, YScale = 3, CurrentFrame = 4, Alpha = 6, Visible = 7, Rotation = 10 };

    AvmActions& pushString(const std::string& text);
    AvmActions& pushInt(int32_t value);
    AvmActions& pushBool(bool value);
    AvmActions& getVariable();
    AvmActions& setVariable();
    AvmActions& getProperty();
    AvmActions& setProperty();
    AvmActions& add();
    AvmActions& less();
    AvmActions& equals();
    AvmActions& logicalNot();
    AvmActions& ifTrue(const std::string& label);
    AvmActions& jump(const std::string& label);
    AvmActions& label(const std::string& name);
    AvmActions& gotoFrame(uint16_t frame); // 0-based
    AvmActions& gotoLabel(const std::string& name);
    AvmActions& play();
    AvmActions& stop();
    AvmActions& nextFrame();
    AvmActions& setTarget(const std::string& target);

    // Convenience: target.property += delta.
    AvmActions& addToProperty(const std::string& target, Property property, int32_t delta);

    std::string bytes() const;

private:
    void simple(uint8_t code);
    void withData(uint8_t code, const std::string& data);
    void branch(uint8_t code, const std::string& label);

    std::string m_code;
    std::map<std::string, size_t> m_labels;
    struct Branch
    {
        size_t field;
        size_t end;
        std::string label;
    };
    std::vector<Branch> m_branches;
};
