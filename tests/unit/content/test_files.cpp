// test_files.cpp — directory listing of the content tests' scratch folder.
#include "test_files.h"

#include "content/file_io.h"  // FOLDER_LOCK_NAME

#include <dirent.h>  // opendir, readdir, closedir

std::vector<std::string> ScratchDir::Entries() const
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // The data folder's lock file stays by design (saves take turns on it).
        if (name != "." && name != ".." && name != FOLDER_LOCK_NAME) names.push_back(name);
    }
    closedir(d);
    return names;
}
