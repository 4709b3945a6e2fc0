#pragma once

/// The form templates of the horizontal mode's navigation and demo panes, one registration per
/// template.

void KpRegisterDialog130();
void KpRegisterDialog155();
void KpRegisterDialog143();
void KpRegisterDialog156();
