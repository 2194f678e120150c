#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ISkinEngine;
class ISkinTarget;

// Applies one of the six skin variants: the skin file (the dark one written from the built-in
// copy when missing), its tint, the stored `Skin` value and the skin flags of the configuration.
class CSkinLoader
{
public:
    static constexpr int StartUp = -1;
    static constexpr int VariantCount = 6;

    struct Variant
    {
        const char* file; // under the skins folder
        std::optional<uint32_t> tint; // none: the skin's own window colour
        const char* skinValue;
        bool dark;
    };
    static const Variant& variant(int index);

    explicit CSkinLoader(ISkinEngine& engine);

    // index StartUp (start-up, which applies variant 0) or 0..5.
    void apply(int index, ISkinTarget& target);
    std::optional<int> lastIndex() const { return m_lastIndex; }
    ISkinEngine& engine() const { return m_engine; }

    // The process-wide loader on the process-wide engine.
    static CSkinLoader& instance();
    // A process-wide holder of the tint for an application object that keeps none itself.
    static ISkinTarget& defaultTarget();
    // The skin load of start-up.
    static void startUp(ISkinTarget& target = defaultTarget());

private:
    ISkinEngine& m_engine;
    std::optional<int> m_lastIndex;
};
