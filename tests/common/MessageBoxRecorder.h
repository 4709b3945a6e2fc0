#pragma once

// Message boxes recorded instead of shown: the texts of the boxes from now on, each answered OK at
// once, until the hook is taken away (AfxSetMessageBoxHook({})).

#include "platform/ui/MessageBox.h"

#include <memory>
#include <string>
#include <vector>

inline std::shared_ptr<std::vector<std::string>> RecordMessageBoxes()
{
    auto texts = std::make_shared<std::vector<std::string>>();
    AfxSetMessageBoxHook([texts](CWnd*, const CString& text, const CString&, UINT) {
        texts->emplace_back(text);
        return IDOK;
    });
    return texts;
}
