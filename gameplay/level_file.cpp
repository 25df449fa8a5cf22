#include "gameplay/level_file.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>

namespace Framework
{

namespace
{

// Wraps one float so that it can be formatted in the middle of a stream chain.
struct OneDecimal
{
    float value;
};

// The reader takes no "inf" or "nan": past the float range a number goes out as the largest
// float, and no number at all as 0.
float Finite(float value)
{
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

std::ostream& operator<<(std::ostream& out, OneDecimal number)
{
    return out << std::fixed << std::setprecision(1) << Finite(number.value);
}

}  // namespace

void WriteLevelHeader(std::ostream& out, const LevelHeader& header)
{
    out << "AudioInfo\n{\n\tAudioGroup = " << header.audioGroup << ";\n}\n";
    out << "ChargeInfo\n{\n\tChargeMax = " << OneDecimal{header.chargeMax} << ";\n";
    out << "\tChargeIncrement = " << OneDecimal{header.chargeIncrement} << ";\n}\n";
}

void WriteLevelObject(std::ostream& out, const LevelObject& object)
{
    out << object.name << "\n{\n";
    if (object.placed)
    {
        out << "\tPosition = " << OneDecimal{object.x} << " " << OneDecimal{object.y} << ";\n";
        out << "\tRotation = " << OneDecimal{object.rotationDegrees} << ";\n";
        out << "\tScale = " << OneDecimal{object.scale} << ";\n";
    }
    // A Space outside the five goes out as its unsigned 32-bit number, as saves have always
    // written it.
    out << "\tSpace = " << static_cast<uint32_t>(object.space) << ";\n}\n";
}

}  // namespace Framework
