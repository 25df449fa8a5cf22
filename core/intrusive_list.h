#pragma once

#include <cstdint>

namespace Framework
{

// The engine's lists (actions, messages, sprites, bodies, mouse areas, the destruction
// queue, ...) are intrusive: each list holds `count`, `head` and `tail`, each element its
// own `next` (towards the tail) and `prev` (towards the head). These link and unlink an
// element in any of them.

template <typename Node>
struct IntrusiveList
{
    uint32_t count = 0;
    Node* head = nullptr;  // oldest, or first
    Node* tail = nullptr;  // newest, or last
};

template <typename List, typename Node>
void LinkAtTail(List& list, Node* node)
{
    node->next = nullptr;
    node->prev = list.tail;
    if (list.tail)
        list.tail->next = node;
    else
        list.head = node;
    list.tail = node;
    ++list.count;
}

template <typename List, typename Node>
void LinkAtHead(List& list, Node* node)
{
    node->prev = nullptr;
    node->next = list.head;
    if (list.head)
        list.head->prev = node;
    else
        list.tail = node;
    list.head = node;
    ++list.count;
}

template <typename List, typename Node>
void Unlink(List& list, Node* node)
{
    if (node->prev)
        node->prev->next = node->next;
    else
        list.head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        list.tail = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
    --list.count;
}

}  // namespace Framework
