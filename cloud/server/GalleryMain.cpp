// lumigra-gallery: the shared community gallery service and its administration.
//
//   lumigra-gallery serve   [--db CONNINFO] [--host HOST] [--port PORT] [--port-file FILE]
//                           [--threads N] [--connections N] [--connections-per-address N]
//                           [--upload-mb-per-day N] [--requests-per-second-per-address N]
//                           [--requests-per-second-per-account N]
//   lumigra-gallery publish [--db CONNINFO] --author NAME [--featured N] [--inspiring] FOLDER
//   lumigra-gallery token   [--db CONNINFO] --author NAME
//   lumigra-gallery reports [--db CONNINFO]
//   lumigra-gallery migrate [--db CONNINFO]
//
// CONNINFO is a PostgreSQL connection string; without --db, LUMIGRA_GALLERY_DB is used.

#include "cloud/server/GalleryService.h"
#include "cloud/server/GalleryStore.h"
#include "cloud/server/VoteCountFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

using namespace lumigra;
namespace fs = std::filesystem;

namespace {

struct Arguments {
    std::string command;
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;

    std::string option(const std::string& name, const std::string& fallback = {}) const {
        auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
    bool flag(const std::string& name) const { return options.count(name) != 0; }
};

int usage() {
    std::cerr << "usage:\n"
                 "  lumigra-gallery serve   [--db CONNINFO] [--host HOST] [--port PORT] [--port-file FILE] [--threads N] [--connections N]\n"
                 "                          [--connections-per-address N] [--upload-mb-per-day N]\n"
                 "                          [--requests-per-second-per-address N] [--requests-per-second-per-account N] (0: no limit)\n"
                 "  lumigra-gallery publish [--db CONNINFO] --author NAME [--featured N] [--inspiring] FOLDER\n"
                 "  lumigra-gallery token   [--db CONNINFO] --author NAME\n"
                 "  lumigra-gallery reports [--db CONNINFO]\n"
                 "  lumigra-gallery migrate [--db CONNINFO]\n"
                 "CONNINFO defaults to $LUMIGRA_GALLERY_DB.\n";
    return 2;
}

std::optional<Arguments> parse(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    Arguments args{argv[1], {}, {}};
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--inspiring") args.options[a] = "1";
        else if (a.rfind("--", 0) == 0) {
            if (i + 1 >= argc) return std::nullopt;
            args.options[a] = argv[++i];
        } else args.positional.push_back(a);
    }
    return args;
}

std::string connectionInfo(const Arguments& args) {
    std::string db = args.option("--db");
    if (db.empty())
        if (const char* env = std::getenv("LUMIGRA_GALLERY_DB")) db = env;
    return db;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int serve(gallery::GalleryStore& store, const Arguments& args) {
    // Each of many threads would otherwise keep the memory it freed in an arena of its own:
    // a few shared arenas keep the service's size near what its requests hold.
    mallopt(M_ARENA_MAX, 4);
    gallery::ServiceLimits limits;
    limits.threads = std::stoi(args.option("--threads", std::to_string(limits.threads)));
    limits.uploadBytesPerDay = std::stoll(args.option("--upload-mb-per-day", std::to_string(limits.uploadBytesPerDay >> 20))) << 20;
    limits.requestsPerSecondPerAddress =
        std::stod(args.option("--requests-per-second-per-address", std::to_string(limits.requestsPerSecondPerAddress)));
    limits.requestsPerSecondPerAccount =
        std::stod(args.option("--requests-per-second-per-account", std::to_string(limits.requestsPerSecondPerAccount)));
    limits.connectionsPerAddress = std::stoul(args.option("--connections-per-address", std::to_string(limits.connectionsPerAddress)));
    // Signals are taken by one thread, which stops the service; the workers never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    gallery::GalleryService service(store, limits);
    gallery::VoteCountFolder folder(store, std::chrono::milliseconds(100));
    std::string host = args.option("--host", "127.0.0.1");
    int port = service.bind(host, std::stoi(args.option("--port", "8080")));
    if (port < 0) {
        std::cerr << "lumigra-gallery: cannot listen on " << host << ":" << args.option("--port", "8080") << "\n";
        return 1;
    }
    if (auto file = args.option("--port-file"); !file.empty()) {
        std::ofstream out(file + ".part");
        out << port << "\n";
        out.close();
        fs::rename(file + ".part", file);
    }
    std::cout << "lumigra-gallery: serving on http://" << host << ":" << port << std::endl;
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        service.stop();
    });
    service.serve();
    // Ended by a signal, or the listener failed: make sure the waiter returns either way.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::cout << "lumigra-gallery: stopped" << std::endl;
    return 0;
}

int publish(gallery::GalleryStore& store, const Arguments& args) {
    std::string author = args.option("--author");
    if (author.empty() || args.positional.size() != 1) return usage();
    auto publisher = store.publisher(author);
    if (!publisher) {
        std::cerr << "lumigra-gallery: " << publisher.error().message << "\n";
        return 1;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(args.positional[0])) {
        auto ext = entry.path().extension().string();
        for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string stem = entry.path().stem().string();
        bool thumbnail = stem.size() > 10 && stem.ends_with(".thumbnail");
        if (entry.is_regular_file() && !thumbnail && (ext == ".png" || ext == ".jpg" || ext == ".jpeg")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    int published = 0;
    for (const auto& file : files) {
        gallery::NewImage image;
        image.title = file.stem().string();
        image.previewBytes = readFile(file);
        fs::path thumbnail = file.parent_path() / (file.stem().string() + ".thumbnail" + file.extension().string());
        if (fs::exists(thumbnail)) image.thumbnailBytes = readFile(thumbnail);
        image.featured = std::stoll(args.option("--featured", "0"));
        image.inspiring = args.flag("--inspiring") ? 1 : 0;
        auto record = store.publishImage(publisher.value(), image);
        if (!record) {
            std::cerr << "lumigra-gallery: " << file.filename().string() << ": " << record.error().message << "\n";
            continue;
        }
        std::cout << record->recordName << "  " << image.title << "\n";
        ++published;
    }
    std::cout << "lumigra-gallery: published " << published << " of " << files.size() << " drawings as " << author << "\n";
    return published == int(files.size()) ? 0 : 1;
}

// Prints a new token for a publishing account (made when missing), with which its author
// signs in as it; the account's previous token stops working at once.
int issueToken(gallery::GalleryStore& store, const Arguments& args) {
    std::string author = args.option("--author");
    if (author.empty()) return usage();
    auto token = store.issuePublisherToken(author);
    if (!token) {
        std::cerr << "lumigra-gallery: " << token.error().message << "\n";
        return 1;
    }
    std::cout << token.value() << "\n";
    return 0;
}

int listReports(gallery::GalleryStore& store) {
    auto lines = store.reports();
    if (!lines) {
        std::cerr << "lumigra-gallery: " << lines.error().message << "\n";
        return 1;
    }
    // The administrator's own listing: the reasons are shown here, to the person who
    // moderates, and are written to no log.
    for (const auto& line : lines.value())
        std::cout << line.image << "\t" << line.reportCount << (line.hidden ? " reports, hidden\t" : " reports\t") << line.title
                  << "\treporter " << line.reporter << "\t" << line.reason << "\n";
    std::cout << lines->size() << " reports\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto args = parse(argc, argv);
    if (!args) return usage();
    std::string db = connectionInfo(*args);
    if (db.empty()) {
        std::cerr << "lumigra-gallery: no database: give --db or set LUMIGRA_GALLERY_DB\n";
        return 2;
    }
    try {
        gallery::GalleryStore store(db, std::stoi(args->option("--connections", "16")));
        int applied = store.migrate();
        if (applied > 0) std::cout << "lumigra-gallery: applied " << applied << " schema steps" << std::endl;
        if (args->command == "serve") return serve(store, *args);
        if (args->command == "publish") return publish(store, *args);
        if (args->command == "reports") return listReports(store);
        if (args->command == "token") return issueToken(store, *args);
        if (args->command == "migrate") return 0;
    } catch (const std::exception& e) {
        std::cerr << "lumigra-gallery: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
