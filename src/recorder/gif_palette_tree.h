// gif_palette_tree.h — the palette tree of one image built from the workspace's pixel list.
// Private to the encoder's files; BuildPaletteTree itself is in gif_encoder.h.
#pragma once

#include "recorder/gif_workspace.h"  // GifWorkspace, PaletteTree

namespace gif {

// BuildPaletteTree from the root over the first `count` pixels of ws.list (reordering
// them), shared with the helpers when the list is large; the tree is the same either way.
void BuildImageTree(GifWorkspace& ws, PaletteTree& tree, int count);

}  // namespace gif
