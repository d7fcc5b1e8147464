#include "ui/media/library_preload.h"

#if defined(__linux__) && defined(__GLIBC__)

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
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

// Reads files in pieces rather than mapping them: unmapping in a process
// with several threads interrupts every core it runs on.
class File {
public:
    explicit File(const std::string &path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat status {};
        if (m_fd >= 0 && ::fstat(m_fd, &status) == 0)
            m_size = std::uint64_t(status.st_size);
    }
    ~File()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    std::optional<std::string> read(std::uint64_t offset, std::uint64_t length) const
    {
        // Nothing a library holds in these parts comes near this size.
        constexpr std::uint64_t largest = 64u << 20;
        if (m_fd < 0 || offset > m_size || length > m_size - offset || length > largest)
            return std::nullopt;
        std::string bytes(length, '\0');
        std::uint64_t done = 0;
        while (done < length) {
            const ssize_t got = ::pread(m_fd, bytes.data() + done, length - done, off_t(offset + done));
            if (got <= 0)
                return std::nullopt;
            done += std::uint64_t(got);
        }
        return bytes;
    }
    std::uint64_t size() const { return m_size; }

private:
    int m_fd;
    std::uint64_t m_size = 0;
};

template <typename T>
T at(const std::string &bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// What one library file asks of the loader: the libraries it needs and the
// folders it names to find them in.
struct Needs {
    std::vector<std::string> needed;
    std::vector<std::string> rPath;
    std::vector<std::string> runPath;
};

// Read from the file's dynamic section, as the loader reads it. Anything that
// is not a library for `machine` gives nothing: the loader passes it by too.
std::optional<Needs> readNeeds(const std::string &path, std::uint16_t machine)
{
    const File file(path);
    const auto header = file.read(0, sizeof(ElfW(Ehdr)));
    if (!header)
        return std::nullopt;
    const auto elf = at<ElfW(Ehdr)>(*header, 0);
    if (std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 ||
        elf.e_ident[EI_CLASS] != (sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32) || elf.e_type != ET_DYN ||
        elf.e_machine != machine || elf.e_phentsize != sizeof(ElfW(Phdr)))
        return std::nullopt;
    const auto table = file.read(elf.e_phoff, std::uint64_t(elf.e_phnum) * sizeof(ElfW(Phdr)));
    if (!table)
        return std::nullopt;
    std::vector<ElfW(Phdr)> segments;
    for (int i = 0; i < elf.e_phnum; ++i)
        segments.push_back(at<ElfW(Phdr)>(*table, std::size_t(i) * sizeof(ElfW(Phdr))));
    const auto dynamic = std::find_if(segments.begin(), segments.end(),
                                      [](const ElfW(Phdr) &segment) { return segment.p_type == PT_DYNAMIC; });
    if (dynamic == segments.end())
        return std::nullopt;
    const auto entries = file.read(dynamic->p_offset, dynamic->p_filesz);
    if (!entries)
        return std::nullopt;

    std::vector<std::uint64_t> neededAt;
    std::optional<std::uint64_t> runPathAt, rPathAt, stringsAddress;
    std::uint64_t stringsSize = 0;
    for (std::size_t offset = 0; offset + sizeof(ElfW(Dyn)) <= entries->size(); offset += sizeof(ElfW(Dyn))) {
        const auto entry = at<ElfW(Dyn)>(*entries, offset);
        if (entry.d_tag == DT_NULL)
            break;
        switch (entry.d_tag) {
        case DT_NEEDED: neededAt.push_back(entry.d_un.d_val); break;
        case DT_RUNPATH: runPathAt = entry.d_un.d_val; break;
        case DT_RPATH: rPathAt = entry.d_un.d_val; break;
        case DT_STRTAB: stringsAddress = entry.d_un.d_ptr; break;
        case DT_STRSZ: stringsSize = entry.d_un.d_val; break;
        default: break;
        }
    }
    // The dynamic section names its strings by their address once loaded.
    std::optional<std::string> strings;
    for (const ElfW(Phdr) &segment : segments) {
        if (stringsAddress && segment.p_type == PT_LOAD && *stringsAddress >= segment.p_vaddr &&
            *stringsAddress - segment.p_vaddr < segment.p_filesz)
            strings = file.read(*stringsAddress - segment.p_vaddr + segment.p_offset, stringsSize);
    }
    if (!strings)
        return std::nullopt;
    const auto text = [&](std::uint64_t offset) -> std::optional<std::string> {
        if (offset >= strings->size())
            return std::nullopt;
        return std::string(strings->c_str() + offset);
    };
    Needs needs;
    for (const std::uint64_t offset : neededAt) {
        if (const auto name = text(offset))
            needs.needed.push_back(*name);
    }
    // As the loader does: the older RPATH counts only without a RUNPATH.
    if (runPathAt) {
        if (const auto folders = text(*runPathAt))
            needs.runPath = splitPath(*folders, directoryOf(path));
    } else if (rPathAt) {
        if (const auto folders = text(*rPathAt))
            needs.rPath = splitPath(*folders, directoryOf(path));
    }
    return needs;
}

struct Loaded {
    std::set<std::string> names;
    std::set<std::string> paths;
};

// The libraries already in the process.
Loaded alreadyLoaded()
{
    Loaded loaded;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *into = static_cast<Loaded *>(data);
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.find('/') != std::string::npos) {
                into->names.insert(baseNameOf(path));
                into->paths.insert(path);
            }
            return 0;
        },
        &loaded);
    return loaded;
}

// The machine this program runs on, as its libraries are marked.
std::uint16_t ownMachine()
{
    const File self("/proc/self/exe");
    const auto header = self.read(0, sizeof(ElfW(Ehdr)));
    return header ? at<ElfW(Ehdr)>(*header, 0).e_machine : EM_NONE;
}

// The loader's list of the system's libraries by name (/etc/ld.so.cache),
// so that a library is named by the very file the loader would take. Where
// the list may send the loader to a copy made for this processor, or cannot
// be read, it says nothing and the loader is asked by name.
class LoaderCache {
public:
    explicit LoaderCache(const Loaded &loaded)
    {
        const File file("/etc/ld.so.cache");
        const auto bytes = file.read(0, file.size());
        constexpr std::string_view magic = "glibc-ld.so.cache1.1";
        constexpr std::size_t headerSize = 48, entrySize = 24;
        if (!bytes || bytes->size() < headerSize || std::string_view(*bytes).substr(0, magic.size()) != magic)
            return;
        const auto count = at<std::uint32_t>(*bytes, 20);
        if (count > (bytes->size() - headerSize) / entrySize)
            return;
        const auto text = [&](std::uint32_t offset) {
            return offset < bytes->size() ? std::string(bytes->c_str() + offset) : std::string();
        };
        struct Entry {
            std::int32_t flags;
            std::string path;
            std::uint64_t hardware;
        };
        std::multimap<std::string, Entry> entries;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t offset = headerSize + i * entrySize;
            entries.emplace(text(at<std::uint32_t>(*bytes, offset + 4)),
                            Entry{at<std::int32_t>(*bytes, offset), text(at<std::uint32_t>(*bytes, offset + 8)),
                                  at<std::uint64_t>(*bytes, offset + 16)});
        }
        // The kind of entry the loader takes here is that of the libraries
        // it has already taken from the list.
        std::optional<std::int32_t> ours;
        for (const auto &[name, entry] : entries) {
            if (loaded.paths.count(entry.path) && entry.hardware == 0)
                ours = entry.flags;
        }
        if (!ours)
            return;
        std::set<std::string> undecided;
        for (const auto &[name, entry] : entries) {
            if (entry.hardware != 0)
                undecided.insert(name);
            else if (entry.flags == *ours)
                m_paths.emplace(name, entry.path); // the first listed wins, as in the loader
        }
        for (const std::string &name : undecided)
            m_paths.erase(name);
    }

    std::optional<std::string> find(const std::string &name) const
    {
        const auto found = m_paths.find(name);
        return found == m_paths.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<std::string, std::string> m_paths;
};

class Walk {
public:
    Walk()
        : m_loaded(alreadyLoaded()), m_cache(m_loaded), m_machine(ownMachine())
    {
        if (const char *libraryPath = std::getenv("LD_LIBRARY_PATH"))
            m_libraryPath = splitPath(libraryPath, ".");
    }

    // The file the loader would take for `name`, needed by a library that
    // names `needs`' folders, in the loader's order; nothing where only the
    // loader can tell.
    std::optional<std::string> find(const std::string &name, const Needs &needs)
    {
        if (name.find('/') != std::string::npos)
            return needsOf(name) ? std::optional(name) : std::nullopt;
        const std::vector<std::string> *order[] = {&needs.rPath, &m_libraryPath, &needs.runPath};
        for (const std::vector<std::string> *folders : order) {
            for (const std::string &folder : *folders) {
                const std::string path = folder + '/' + name;
                if (needsOf(path))
                    return path;
            }
        }
        return m_cache.find(name);
    }

    // Depth first, each library after what it needs.
    void visit(const std::string &path)
    {
        const std::optional<Needs> needs = needsOf(path);
        if (!needs)
            return;
        for (const std::string &name : needs->needed) {
            if (m_loaded.names.count(name) || !m_seen.insert(name).second)
                continue;
            const std::optional<std::string> found = find(name, *needs);
            if (found)
                visit(*found);
            // Named by its file, the loader need not search for it again;
            // by its name alone, the loader searches and decides.
            m_order.push_back(found.value_or(name));
        }
    }

    std::vector<std::string> leafFirst(const std::string &fileName)
    {
        if (const auto path = find(fileName, Needs{}))
            visit(*path);
        return m_order;
    }

private:
    const std::optional<Needs> &needsOf(const std::string &path)
    {
        auto read = m_read.find(path);
        if (read == m_read.end())
            read = m_read.emplace(path, readNeeds(path, m_machine)).first;
        return read->second;
    }

    Loaded m_loaded;
    LoaderCache m_cache;
    std::map<std::string, std::optional<Needs>> m_read;
    std::uint16_t m_machine;
    std::vector<std::string> m_libraryPath;
    std::set<std::string> m_seen;
    std::vector<std::string> m_order;
};

} // namespace

QStringList LibraryPreload::leafFirst(const QString &fileName)
{
    QStringList names;
    for (const std::string &name : Walk().leafFirst(fileName.toStdString()))
        names.append(QString::fromStdString(name));
    return names;
}

QString LibraryPreload::locate(const QString &fileName)
{
    return QString::fromStdString(Walk().find(fileName.toStdString(), Needs{}).value_or(std::string()));
}

void LibraryPreload::open(const QString &fileName)
{
    for (const std::string &name : Walk().leafFirst(fileName.toStdString())) {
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

QString LibraryPreload::locate(const QString &)
{
    return {};
}

void LibraryPreload::open(const QString &)
{
}

#endif
