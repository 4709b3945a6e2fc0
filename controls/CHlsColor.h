#pragma once

/// One colour held as red, green and blue and as hue (degrees, 0 for a grey, else above 0 and up to
/// 360), luminance and saturation (0 to 1); each form is computed from the other only when one of its
/// values is asked for while it is out of date. Conversions back to channels truncate.

#include "platform/core/WinTypes.h"

class CHlsColor {
public:
    /// All 32 bits are kept; bits 24-31 are never changed afterwards.
    explicit CHlsColor(COLORREF crColor);

    void SetRGB(BYTE red, BYTE green, BYTE blue);
    COLORREF GetColorRef();
    BYTE GetRed();
    BYTE GetGreen();
    BYTE GetBlue();
    void SetRed(BYTE value);
    void SetGreen(BYTE value);
    void SetBlue(BYTE value);

    float GetHue();
    float GetSaturation();
    float GetLuminance();
    void SetHue(float value);
    void SetSaturation(float value);
    void SetLuminance(float value);
    void SetHLS(float hue, float luminance, float saturation);

    void UpdateHls();
    void UpdateRgb();
    /// One channel of the conversion back, from m1, m2 and a hue angle: 0 to 255 for values in range.
    static int ChannelFromHue(float m1, float m2, float h);

    bool IsRgbValid() const { return m_bRgbValid != 0; }
    bool IsHlsValid() const { return m_bHlsValid != 0; }

private:
    void SetChannel(int shift, BYTE value);

    COLORREF m_crColor;
    float m_fHue = 0;
    float m_fSaturation = 0;
    float m_fLuminance = 0;
    BYTE m_bRgbValid = 1;
    BYTE m_bHlsValid = 0;
};
