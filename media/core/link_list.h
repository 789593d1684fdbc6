// The library's intrusive doubly-linked list: a list is a pair of sentinel nodes, and records
// carry their own node. Used by the library's object lists (fonts, streams).
#pragma once

#include <cstdint>

struct LinkNode {
    std::int32_t key = 0;  // -1 in the two sentinels
    void* data = nullptr;
    LinkNode* next = nullptr;
    LinkNode* previous = nullptr;
};

// Makes an empty list of the two sentinels: start <-> end.
void InitLinkList(LinkNode* end, LinkNode* start);
// Links `node` in directly before the end sentinel with the given key and data.
void AppendLinkNode(LinkNode* end, LinkNode* node, std::int32_t key, void* data);
// Links the node's neighbours to each other; the node itself is left as it was.
void UnlinkLinkNode(LinkNode* node);
