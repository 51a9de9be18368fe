// gif_reorder.h — a finished compact file's global table put in the order of use. The
// writer fills the table as images first use colours, so the colours most images use can
// sit high and every image that shows one codes its pixels a bit wider. Once the whole
// file is known, the entries are reordered by the number of images that use them, and
// each image's codes are carried over to the new numbers without decoding it: a colour
// table permutation leaves the strings of an LZW stream as they were, only the literal
// codes change, and the dictionary's codes move with the code size. The pictures stay
// exactly what they were. Pure code on bytes; EndGifFile runs it over a compact export.
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t
#include <vector>   // std::vector

// The file gif[0 .. size) with its global table reordered into out. 1 when out is
// smaller than the file; 0 (out unspecified) when it is not, or when the file is not one
// this writer makes (a 256-entry global table, entry 0 the transparent one), or a stream
// would not carry over (a dictionary that would outgrow 4096 codes).
int ReorderGlobalTable(const uint8_t* gif, size_t size, std::vector<uint8_t>& out);

// The same over the file at path, replaced whole (an atomic write) when the reordered
// file is smaller. 1 when it was replaced; 0 when it stays as it was.
int ReorderGlobalTableOfFile(const char* path);
