#include "library_preload.h"

#if defined(__linux__) && defined(__GLIBC__)

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string directoryOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string baseNameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> splitPath(std::string_view list, const std::string &origin)
{
    std::vector<std::string> directories;
    while (!list.empty()) {
        const auto colon = list.find(':');
        std::string directory(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        for (const char *token : {"${ORIGIN}", "$ORIGIN"}) {
            for (auto at = directory.find(token); at != std::string::npos; at = directory.find(token))
                directory.replace(at, std::strlen(token), origin);
        }
        if (!directory.empty())
            directories.push_back(std::move(directory));
    }
    return directories;
}

// What one library file asks of the loader: the libraries it needs and the
// folders it names to find them in.
struct Needs {
    std::vector<std::string> needed;
    std::vector<std::string> searchFirst;
};

// Read from the file's dynamic section, as the loader reads it. Anything that
// does not look like a library of this machine's kind gives nothing.
std::optional<Needs> readNeeds(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size < off_t(sizeof(ElfW(Ehdr)))) {
        ::close(fd);
        return std::nullopt;
    }
    const auto size = std::uint64_t(status.st_size);
    void *mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED)
        return std::nullopt;
    const auto *bytes = static_cast<const unsigned char *>(mapped);
    const auto inFile = [size](std::uint64_t offset, std::uint64_t length) {
        return offset <= size && length <= size - offset;
    };

    std::optional<Needs> needs;
    const auto *header = reinterpret_cast<const ElfW(Ehdr) *>(bytes);
    const bool ours = std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 &&
                      header->e_ident[EI_CLASS] == (sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32) &&
                      header->e_type == ET_DYN && header->e_phentsize == sizeof(ElfW(Phdr)) &&
                      inFile(header->e_phoff, std::uint64_t(header->e_phnum) * sizeof(ElfW(Phdr)));
    if (ours) {
        const auto *segments = reinterpret_cast<const ElfW(Phdr) *>(bytes + header->e_phoff);
        const ElfW(Phdr) *dynamic = nullptr;
        for (int i = 0; i < header->e_phnum; ++i) {
            if (segments[i].p_type == PT_DYNAMIC)
                dynamic = &segments[i];
        }
        // The dynamic section names its strings by address once loaded.
        const auto offsetOf = [&](ElfW(Addr) address) -> std::optional<std::uint64_t> {
            for (int i = 0; i < header->e_phnum; ++i) {
                const ElfW(Phdr) &segment = segments[i];
                if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
                    address - segment.p_vaddr < segment.p_filesz)
                    return address - segment.p_vaddr + segment.p_offset;
            }
            return std::nullopt;
        };
        if (dynamic && inFile(dynamic->p_offset, dynamic->p_filesz)) {
            const auto *entries = reinterpret_cast<const ElfW(Dyn) *>(bytes + dynamic->p_offset);
            const std::size_t count = dynamic->p_filesz / sizeof(ElfW(Dyn));
            std::vector<std::uint64_t> neededAt;
            std::optional<std::uint64_t> runPathAt, rPathAt, stringsAt;
            std::uint64_t stringsSize = 0;
            for (std::size_t i = 0; i < count && entries[i].d_tag != DT_NULL; ++i) {
                const ElfW(Dyn) &entry = entries[i];
                switch (entry.d_tag) {
                case DT_NEEDED: neededAt.push_back(entry.d_un.d_val); break;
                case DT_RUNPATH: runPathAt = entry.d_un.d_val; break;
                case DT_RPATH: rPathAt = entry.d_un.d_val; break;
                case DT_STRTAB: stringsAt = offsetOf(entry.d_un.d_ptr); break;
                case DT_STRSZ: stringsSize = entry.d_un.d_val; break;
                default: break;
                }
            }
            if (stringsAt && inFile(*stringsAt, stringsSize)) {
                const char *strings = reinterpret_cast<const char *>(bytes + *stringsAt);
                const auto text = [&](std::uint64_t at) -> std::optional<std::string> {
                    if (at >= stringsSize)
                        return std::nullopt;
                    return std::string(strings + at, ::strnlen(strings + at, stringsSize - at));
                };
                needs.emplace();
                for (const std::uint64_t at : neededAt) {
                    if (const auto name = text(at))
                        needs->needed.push_back(*name);
                }
                // The loader ignores the older RPATH when RUNPATH is there.
                const std::optional<std::uint64_t> foldersAt = runPathAt ? runPathAt : rPathAt;
                if (const auto folders = foldersAt ? text(*foldersAt) : std::nullopt)
                    needs->searchFirst = splitPath(*folders, directoryOf(path));
            }
        }
    }
    ::munmap(mapped, size);
    return needs;
}

struct Loaded {
    std::set<std::string> names;
    std::vector<std::string> folders;
};

// The libraries already in the process, and the folders they came from: the
// loader found them there, so that is where it looks for their neighbours.
Loaded alreadyLoaded()
{
    Loaded loaded;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *into = static_cast<Loaded *>(data);
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.find('/') == std::string::npos)
                return 0;
            into->names.insert(baseNameOf(path));
            const std::string folder = directoryOf(path);
            if (std::find(into->folders.begin(), into->folders.end(), folder) == into->folders.end())
                into->folders.push_back(folder);
            return 0;
        },
        &loaded);
    return loaded;
}

class Walk {
public:
    Walk()
        : m_loaded(alreadyLoaded())
    {
        if (const char *libraryPath = std::getenv("LD_LIBRARY_PATH"))
            m_searchAfter = splitPath(libraryPath, ".");
        m_searchAfter.insert(m_searchAfter.end(), m_loaded.folders.begin(), m_loaded.folders.end());
    }

    std::optional<std::string> find(const std::string &name, const std::vector<std::string> &searchFirst) const
    {
        if (name.find('/') != std::string::npos)
            return ::access(name.c_str(), R_OK) == 0 ? std::optional(name) : std::nullopt;
        for (const auto *folders : {&searchFirst, &m_searchAfter}) {
            for (const std::string &folder : *folders) {
                const std::string path = folder + '/' + name;
                if (::access(path.c_str(), R_OK) == 0)
                    return path;
            }
        }
        return std::nullopt;
    }

    // Depth first, each library after what it needs.
    void visit(const std::string &path)
    {
        const std::optional<Needs> needs = readNeeds(path);
        if (!needs)
            return;
        for (const std::string &name : needs->needed) {
            if (m_loaded.names.count(name) || !m_seen.insert(name).second)
                continue;
            if (const auto found = find(name, needs->searchFirst)) {
                visit(*found);
                // Found through the library's own folders, it is opened by its
                // path: asked by name alone, the loader would not look there.
                const bool own = std::any_of(needs->searchFirst.begin(), needs->searchFirst.end(),
                                             [&](const std::string &folder) { return *found == folder + '/' + name; });
                m_order.push_back(own ? *found : name);
            }
        }
    }

    std::vector<std::string> m_order;
    Loaded m_loaded;

private:
    std::vector<std::string> m_searchAfter;
    std::set<std::string> m_seen;
};

std::vector<std::string> leafFirstOf(const std::string &fileName)
{
    Walk walk;
    if (const auto path = walk.find(fileName, {}))
        walk.visit(*path);
    return walk.m_order;
}

} // namespace

QStringList LibraryPreload::leafFirst(const QString &fileName)
{
    QStringList names;
    for (const std::string &name : leafFirstOf(fileName.toStdString()))
        names.append(QString::fromStdString(name));
    return names;
}

void LibraryPreload::open(const QString &fileName)
{
    for (const std::string &name : leafFirstOf(fileName.toStdString())) {
        // Left open for good, as the library that needs it will be; one that
        // fails here is loaded again, and reported, with that library.
        if (!::dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL))
            ::dlerror();
    }
}

#else

QStringList LibraryPreload::leafFirst(const QString &)
{
    return {};
}

void LibraryPreload::open(const QString &)
{
}

#endif
