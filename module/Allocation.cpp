// The module's allocation functions. It links no C++ library, so its records and buffers go
// straight to the C library's heap, and a refused allocation answers null to the code that
// asked, which handles it; there is no throwing form to call.
#include <cstdlib>
#include <new>

namespace {

// Every allocation, even of no bytes, is a distinct block.
void* Allocate(std::size_t size)
{
    return std::malloc(size ? size : 1);
}

}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
