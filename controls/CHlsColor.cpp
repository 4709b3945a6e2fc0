/*
 * Keeps one colour in two forms, packed channels and HLS floats, each with its own valid flag.
 * Writing one form marks the other stale; getters and single-value setters first call UpdateHls or
 * UpdateRgb, which convert only when their form is stale. At least one flag is set at any time, so
 * there is a current form to convert from. A conversion leaves its source form valid, so reading
 * channels does not round the stored hue, luminance and saturation.
 */
#include "controls/CHlsColor.h"

#include <algorithm>

CHlsColor::CHlsColor(COLORREF crColor) : m_crColor(crColor) {}

void CHlsColor::SetChannel(int shift, BYTE value)
{
    // Only the byte at shift is replaced: value 0x40 at shift 8 turns 0x00112233 into 0x00114033.
    m_crColor = (m_crColor & ~(0xFFu << shift)) | (static_cast<COLORREF>(value) << shift);
}

void CHlsColor::SetRGB(BYTE red, BYTE green, BYTE blue)
{
    SetChannel(0, red);
    SetChannel(8, green);
    SetChannel(16, blue);
    // The old channels may have been stale, but all three are replaced, so the flag is set without
    // converting first.
    m_bRgbValid = 1;
    m_bHlsValid = 0;
}

COLORREF CHlsColor::GetColorRef()
{
    UpdateRgb();
    return m_crColor;
}

BYTE CHlsColor::GetRed()
{
    UpdateRgb();
    return static_cast<BYTE>(m_crColor);
}

BYTE CHlsColor::GetGreen()
{
    UpdateRgb();
    return static_cast<BYTE>(m_crColor >> 8);
}

BYTE CHlsColor::GetBlue()
{
    UpdateRgb();
    return static_cast<BYTE>(m_crColor >> 16);
}

void CHlsColor::SetRed(BYTE value)
{
    // The other two channels must be current first; with the flag still 0, the next read would
    // convert again and overwrite the new value.
    UpdateRgb();
    SetChannel(0, value);
    m_bHlsValid = 0;
}

void CHlsColor::SetGreen(BYTE value)
{
    UpdateRgb();
    SetChannel(8, value);
    m_bHlsValid = 0;
}

void CHlsColor::SetBlue(BYTE value)
{
    UpdateRgb();
    SetChannel(16, value);
    m_bHlsValid = 0;
}

float CHlsColor::GetHue()
{
    UpdateHls();
    return m_fHue;
}

float CHlsColor::GetSaturation()
{
    UpdateHls();
    return m_fSaturation;
}

float CHlsColor::GetLuminance()
{
    UpdateHls();
    return m_fLuminance;
}

void CHlsColor::SetHue(float value)
{
    // Luminance and saturation must be current before the channels are declared stale. On a grey,
    // the new hue shows only once saturation is above 0.
    UpdateHls();
    m_fHue = value;
    m_bRgbValid = 0;
}

void CHlsColor::SetSaturation(float value)
{
    UpdateHls();
    m_fSaturation = value;
    m_bRgbValid = 0;
}

void CHlsColor::SetLuminance(float value)
{
    UpdateHls();
    m_fLuminance = value;
    m_bRgbValid = 0;
}

void CHlsColor::SetHLS(float hue, float luminance, float saturation)
{
    m_fHue = hue;
    m_fLuminance = luminance;
    m_fSaturation = saturation;
    m_bHlsValid = 1;
    m_bRgbValid = 0;
}

// Every intermediate is stored in single precision, each expression evaluated in double: the
// channels that come back depend on this rounding path.
void CHlsColor::UpdateHls()
{
    if (m_bHlsValid)
        return;
    const double red = static_cast<BYTE>(m_crColor), green = static_cast<BYTE>(m_crColor >> 8),
                 blue = static_cast<BYTE>(m_crColor >> 16);
    const double mx = std::max({red, green, blue});
    const double mn = std::min({red, green, blue});
    const float sum = static_cast<float>(mx + mn);
    const float diff = static_cast<float>(mx - mn);
    m_fLuminance = static_cast<float>(static_cast<double>(sum) / 510.0);
    // Greys are settled here, so diff is above 0 in the divisions below.
    if (mx == mn) {
        m_fSaturation = 0;
        m_fHue = 0;
    } else {
        const float rc = static_cast<float>((mx - red) / diff);
        const float gc = static_cast<float>((mx - green) / diff);
        const float bc = static_cast<float>((mx - blue) / diff);
        if (m_fLuminance <= 0.5f)
            m_fSaturation = static_cast<float>(static_cast<double>(diff) / sum);
        else
            m_fSaturation = static_cast<float>(static_cast<double>(diff) / (510.0 - sum));
        // Later matches win: green over red, blue over both.
        if (red == mx)
            m_fHue = static_cast<float>((6.0 + bc - gc) * 60.0);
        if (green == mx)
            m_fHue = static_cast<float>((2.0 + rc - bc) * 60.0);
        if (blue == mx)
            m_fHue = static_cast<float>((4.0 + gc - rc) * 60.0);
        // The red case spans 300 to 420 degrees. Channels 255, 128, 0 give bc 1 and gc 0.498, so
        // 390.1 wraps to 30.1; pure red stays at 360.
        if (m_fHue > 360.0f)
            m_fHue = static_cast<float>(m_fHue - 360.0);
    }
    m_bHlsValid = 1;
}

void CHlsColor::UpdateRgb()
{
    if (m_bRgbValid)
        return;
    BYTE red, green, blue;
    if (m_fSaturation == 0.0f) {
        red = green = blue = static_cast<BYTE>(static_cast<int>(static_cast<double>(m_fLuminance) * 255.0));
    } else {
        const double L = m_fLuminance, S = m_fSaturation;
        // m2 is the highest channel level and m1 the lowest: L 0.5 and S 1 give 1 and 0.
        const float m2 = static_cast<float>(L <= 0.5 ? L * S + L : (L + S) - L * S);
        const float m1 = static_cast<float>(2.0 * L - m2);
        // Red is read 120 degrees ahead of the hue and blue 120 behind. With levels 0 and 1, hue
        // 30 gives red 255, green 127 (127.5 truncated) and blue 0.
        red = static_cast<BYTE>(ChannelFromHue(m1, m2, static_cast<float>(m_fHue + 120.0)));
        green = static_cast<BYTE>(ChannelFromHue(m1, m2, m_fHue));
        blue = static_cast<BYTE>(ChannelFromHue(m1, m2, static_cast<float>(m_fHue - 120.0)));
    }
    SetChannel(0, red);
    SetChannel(8, green);
    SetChannel(16, blue);
    m_bRgbValid = 1;
}

int CHlsColor::ChannelFromHue(float m1, float m2, float h)
{
    // One turn is enough for hues from 0 to 360, whose shifted angles run from -120 to 480.
    if (h > 360.0f)
        h = static_cast<float>(h - 360.0);
    else if (h < 0.0f)
        h = static_cast<float>(h + 360.0);
    float v;
    if (h < 60.0f)
        v = static_cast<float>(m1 + (static_cast<double>(m2) - m1) * h / 60.0);
    else if (h < 180.0f)
        v = m2;
    else if (h < 240.0f)
        v = static_cast<float>(m1 + (static_cast<double>(m2) - m1) * (240.0 - h) / 60.0);
    else
        v = m1;
    return static_cast<int>(static_cast<double>(v) * 255.0);
}
