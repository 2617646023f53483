#pragma once

#include <filesystem>
#include <string_view>

#include "common/Result.h"

namespace glidara {

// The folder a day is published into. The site is written into a folder of its own beside it
// (".<name>.publishing-<pid>"), which then takes the target's place in one step, so a web server
// serving the target sees the previous site or the new one whole. What killed publishes left
// beside the target is removed first.
class SiteFolder {
  public:
    // The target named by `out`, once what killed publishes left is removed and the target is
    // found replaceable: none yet, an empty folder, or a site published before, which holds the
    // mark file ".glidara-site" every publish writes. Any other folder is refused, named.
    static Result<SiteFolder> prepare(const std::filesystem::path& out);

    // The folder the site is written in.
    const std::filesystem::path& staging() const { return staging_; }
    // Makes the staging folder anew, with the site's mark in it.
    Status createStaging();
    // Writes one file of the site into the staging folder.
    Status write(std::string_view name, std::string_view bytes) const;
    // Puts the written site in place of the target.
    Status putInPlace() const;
    // Removes the staging folder and gives `status`: a publish that failed leaves nothing.
    Status discard(Status status) const;

  private:
    std::filesystem::path target_;
    std::filesystem::path staging_;
};

}  // namespace glidara
