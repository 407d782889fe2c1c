// Standard output as the command-line ends write it: held until it is flushed, written once.

#include "platform/text/text_sink.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/files/unique_fd.hpp"
#include "tests/support/run_program.hpp"

namespace {

// The directory is declared before the descriptor because the file is opened inside it.
struct OutputFile {
  std::string arrived() const { return testsupport::read_file(dir / "out"); }
  testsupport::ScratchDir dir;
  platform::UniqueFd fd{::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
};

TEST(FdSink, TextArrivesWhenFlushedAndAtTheEndAndOnlyOnce) {
  OutputFile file;
  {
    // The sink works on a descriptor that the test keeps owning. Its inner scope ends before the
    // last check, so that its destructor writes the Ende line still held.
    platform::FdSink out(file.fd.get());
    out << '\n' << "KMXMEMO " << std::string("1.07") << std::string_view(" wurde installiert.\n");
    EXPECT_EQ(file.arrived(), "");
    out.flush();
    EXPECT_EQ(file.arrived(), "\nKMXMEMO 1.07 wurde installiert.\n");
    // Nothing is held at this point, so a second flush must not repeat the text.
    out.flush();
    out << "Ende\n";
  }
  EXPECT_EQ(file.arrived(), "\nKMXMEMO 1.07 wurde installiert.\nEnde\n");
}

}  // namespace
