#pragma once
// A page's walk over its data: each frame or block editor with the offset of its block, in
// one table that both the refresh and the collect walk, so the two cannot drift apart.

#include <functional>
#include <vector>

namespace tolvar_editor {

struct PageBlock {
    std::function<void(const unsigned char* block)> show;
    std::function<void(unsigned char* block)> collect;
    std::function<void(unsigned char* block)> collectChanged;  // what the user changed only
    int offset;
};

// A frame (SetData, GetData, GetChangedData) over the block at offset.
template <class Frame>
PageBlock FrameAt(Frame* frame, int offset) {
    return {[frame](const unsigned char* p) { frame->SetData(p); },
            [frame](unsigned char* p) { frame->GetData(p); },
            [frame](unsigned char* p) { frame->GetChangedData(p); }, offset};
}

// A block editor or binder (Refresh, Collect, CollectChanged) over the block at offset.
template <class Editor>
PageBlock EditorAt(Editor* editor, int offset) {
    return {[editor](const unsigned char* p) { editor->Refresh(p); },
            [editor](unsigned char* p) { editor->Collect(p); },
            [editor](unsigned char* p) { editor->CollectChanged(p); }, offset};
}

inline void ShowBlocks(const std::vector<PageBlock>& blocks, const unsigned char* data) {
    for (const PageBlock& b : blocks) b.show(data + b.offset);
}

inline void CollectBlocks(const std::vector<PageBlock>& blocks, unsigned char* data) {
    for (const PageBlock& b : blocks) b.collect(data + b.offset);
}

inline void CollectChangedBlocks(const std::vector<PageBlock>& blocks, unsigned char* data) {
    for (const PageBlock& b : blocks) b.collectChanged(data + b.offset);
}

}  // namespace tolvar_editor
