// The process's large blocks (the editor's text, styles and line index of a 100 MB problem) are
// mapped on their own and marked for transparent huge pages. Filling 100 MB then costs some fifty
// page faults instead of 25,000, which was most of the time an open of such a file took, and the
// memory goes back to the system as soon as the block is freed.
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) &&                                                  \
    !defined(__SANITIZE_THREAD__) // sanitizers keep their own heap

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t largeBlock = std::size_t(32) << 20;
constexpr int slotCount = 64;

struct Slot
{
    std::atomic<void*> start{nullptr};
    std::atomic<std::size_t> size{0};
};
std::array<Slot, slotCount> slots;
std::atomic<int> slotsInUse{0}; // a high-water mark: slots beyond it were never taken
std::atomic<int> liveBlocks{0};

void* mapLargeBlock(std::size_t size)
{
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    ::madvise(block, size, MADV_HUGEPAGE);
    for (int i = 0; i < slotCount; ++i) {
        void* empty = nullptr;
        if (slots[i].start.compare_exchange_strong(empty, block)) {
            slots[i].size.store(size);
            int mark = slotsInUse.load();
            while (mark < i + 1 && !slotsInUse.compare_exchange_weak(mark, i + 1)) {
            }
            liveBlocks.fetch_add(1);
            return block;
        }
    }
    ::munmap(block, size); // every slot taken: the heap serves it
    return nullptr;
}

bool unmapLargeBlock(void* block)
{
    if (liveBlocks.load(std::memory_order_relaxed) == 0)
        return false;
    const int inUse = slotsInUse.load();
    for (int i = 0; i < inUse; ++i) {
        if (slots[i].start.load() == block) {
            const std::size_t size = slots[i].size.load();
            slots[i].start.store(nullptr);
            liveBlocks.fetch_sub(1);
            ::munmap(block, size);
            return true;
        }
    }
    return false;
}

} // namespace

void* operator new(std::size_t size)
{
    if (size >= largeBlock) {
        if (void* block = mapLargeBlock(size))
            return block;
    }
    for (;;) {
        if (void* block = std::malloc(size == 0 ? 1 : size))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void operator delete(void* block) noexcept
{
    if (block && !unmapLargeBlock(block))
        std::free(block);
}

void operator delete[](void* block) noexcept
{
    ::operator delete(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

#endif
