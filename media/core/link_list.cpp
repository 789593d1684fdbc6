// Intrusive list operations.
#include "media/core/link_list.h"

// Afterwards start.next is end and end.previous is start, and both outer pointers are null.
void InitLinkList(LinkNode* end, LinkNode* start)
{
    end->key = -1;
    end->data = nullptr;
    end->next = nullptr;
    end->previous = start;
    start->key = -1;
    start->data = nullptr;
    start->next = end;
    start->previous = nullptr;
}

void AppendLinkNode(LinkNode* end, LinkNode* node, std::int32_t key, void* data)
{
    node->key = key;
    node->data = data;
    node->previous = end->previous;
    node->next = end;
    // In an empty list, the node lands between start and end; the null check matters only for an
    // end sentinel with nothing before it.
    if (end->previous != nullptr) {
        end->previous->next = node;
    }
    end->previous = node;
}

void UnlinkLinkNode(LinkNode* node)
{
    // Null neighbours are skipped; the node's own next and previous still point at its old
    // neighbours.
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    }
    if (node->next != nullptr) {
        node->next->previous = node->previous;
    }
}
