/*
 * Brings a PostgreSQL database to the current schema by running, in one transaction, the SQL steps
 * it has not recorded yet. Much of the counting lives in that SQL. Inserting or deleting a vote
 * fires a trigger that changes the voter's own count and adds a line to vote_count_changes;
 * fold_vote_counts() later moves those lines into images.vote_count and user_like_shards. Until
 * then a counter alone is behind, so exact reads go through image_vote_count() and
 * user_like_count(), which add the waiting lines. Code that writes votes must leave all these
 * counters to the triggers, or a vote is counted twice.
 */
#include "cloud/server/GalleryMigrations.h"

#include <pqxx/pqxx>

namespace lumigra::gallery {

// A step's version is its position here counted from one, and that number is what a database
// records as applied. New steps therefore go at the end: an edit to an applied step reaches no
// database that already has it, and inserting, removing or moving one shifts the numbers after it,
// so a database would skip a step or run one twice. A later step changes an earlier one by
// replacing its objects, as step 7 does with count_vote() and uncount_image_votes(), so look for
// the last definition of a function to know what runs.
const std::vector<std::string>& migrations() {
    // The order inside a step matters too. Step 3 moves drawings to the kept account before it
    // deletes the others, because images.user_name has no cascade and the delete would fail. It
    // recounts post_count itself, since count_post() fires on insert and delete but not when a
    // drawing changes owner. Its unique index comes last, as it cannot be built while duplicate
    // names remain. Step 4 adds token_expires_at as nullable, fills it and only then forbids null,
    // which existing rows would otherwise violate.
    static const std::vector<std::string> steps = {
        // 1: records, votes with their counters, reports with the visibility they decide.
        R"SQL(
CREATE TABLE users (
    name text PRIMARY KEY,
    token_hash text UNIQUE NOT NULL,
    display_name text NOT NULL DEFAULT '',
    publisher boolean NOT NULL DEFAULT false,
    vote_count bigint NOT NULL DEFAULT 0,
    post_count bigint NOT NULL DEFAULT 0,
    creation_date bigint NOT NULL
);
-- The votes a user's drawings received, spread over a few rows per author so that votes
-- from many users for one author's drawings do not queue on a single counter row. A
-- user's count is the sum of their rows.
CREATE TABLE user_like_shards (
    user_name text NOT NULL REFERENCES users(name) ON DELETE CASCADE,
    shard integer NOT NULL,
    like_count bigint NOT NULL DEFAULT 0,
    PRIMARY KEY (user_name, shard)
);
CREATE TABLE assets (
    hash text PRIMARY KEY CHECK (hash ~ '^[0-9a-f]{64}$'),
    size integer NOT NULL,
    bytes bytea NOT NULL,
    creation_date bigint NOT NULL
);
CREATE TABLE images (
    name text PRIMARY KEY,
    user_name text NOT NULL REFERENCES users(name),
    author_name text NOT NULL DEFAULT '',
    title text NOT NULL DEFAULT '',
    thumbnail text REFERENCES assets(hash),
    preview text REFERENCES assets(hash),
    vote_count bigint NOT NULL DEFAULT 0,
    report_count bigint NOT NULL DEFAULT 0,
    reported bigint NOT NULL DEFAULT 0,
    hidden bigint NOT NULL DEFAULT 0,
    featured bigint NOT NULL DEFAULT 0,
    inspiring bigint NOT NULL DEFAULT 0,
    created_at bigint NOT NULL,
    creation_date bigint NOT NULL
);
CREATE INDEX images_by_date ON images (created_at DESC, name DESC);
CREATE INDEX images_by_user ON images (user_name, created_at DESC);
CREATE INDEX images_by_creation ON images (creation_date DESC, name DESC);
CREATE TABLE votes (
    name text PRIMARY KEY,
    image_name text NOT NULL REFERENCES images(name) ON DELETE CASCADE,
    user_name text NOT NULL REFERENCES users(name) ON DELETE CASCADE,
    created_at bigint NOT NULL,
    creation_date bigint NOT NULL,
    UNIQUE (image_name, user_name)
);
CREATE INDEX votes_by_user ON votes (user_name, created_at DESC, name DESC);
CREATE TABLE reports (
    name text PRIMARY KEY,
    image_name text NOT NULL REFERENCES images(name) ON DELETE CASCADE,
    reporter_name text NOT NULL REFERENCES users(name) ON DELETE CASCADE,
    reason text NOT NULL DEFAULT '',
    creation_date bigint NOT NULL,
    UNIQUE (image_name, reporter_name)
);
CREATE TABLE activity_media (
    name text PRIMARY KEY, ipad text REFERENCES assets(hash), iphone text REFERENCES assets(hash),
    creation_date bigint NOT NULL
);
CREATE TABLE activities (
    name text PRIMARY KEY, availability text, media text, thumbnail_media text, title text, author text, link text,
    creation_date bigint NOT NULL
);
CREATE INDEX activities_by_creation ON activities (creation_date, name);
CREATE TABLE tutorial_videos (
    name text PRIMARY KEY, identifier text, video_file text REFERENCES assets(hash), creation_date bigint NOT NULL
);
CREATE INDEX tutorial_videos_by_identifier ON tutorial_videos (identifier);
CREATE TABLE configuration (
    name text PRIMARY KEY,
    popular_votes bigint NOT NULL DEFAULT 3,
    report_threshold bigint NOT NULL DEFAULT 3 CHECK (report_threshold > 0),
    creation_date bigint NOT NULL
);
INSERT INTO configuration (name, creation_date)
    VALUES ('F049FC8A-4DE0-3072-190D-6034C987D75B', (extract(epoch FROM now()) * 1000)::bigint);

-- A vote changes the drawing's count, the voter's given count and the author's received
-- count in the transaction that inserts or deletes it, always in that order (drawing,
-- voter, author's shard), so two votes never wait on each other crosswise.
CREATE FUNCTION count_vote() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    change bigint := 1;
    image text;
    voter text;
    author text;
BEGIN
    IF TG_OP = 'INSERT' THEN
        image := NEW.image_name; voter := NEW.user_name;
    ELSE
        change := -1; image := OLD.image_name; voter := OLD.user_name;
    END IF;
    UPDATE images SET vote_count = vote_count + change WHERE name = image RETURNING user_name INTO author;
    UPDATE users SET vote_count = vote_count + change WHERE name = voter;
    IF author IS NOT NULL THEN
        INSERT INTO user_like_shards (user_name, shard, like_count) VALUES (author, hashtext(voter) & 15, change)
        ON CONFLICT (user_name, shard) DO UPDATE SET like_count = user_like_shards.like_count + EXCLUDED.like_count;
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER votes_counted AFTER INSERT OR DELETE ON votes FOR EACH ROW EXECUTE FUNCTION count_vote();

CREATE FUNCTION count_post() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE users SET post_count = post_count + CASE WHEN TG_OP = 'INSERT' THEN 1 ELSE -1 END
    WHERE name = CASE WHEN TG_OP = 'INSERT' THEN NEW.user_name ELSE OLD.user_name END;
    RETURN NULL;
END $$;
CREATE TRIGGER images_counted AFTER INSERT OR DELETE ON images FOR EACH ROW EXECUTE FUNCTION count_post();

-- A drawing with as many reports as the threshold is hidden from everyone but its author.
CREATE FUNCTION count_report() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    threshold bigint := (SELECT coalesce(min(report_threshold), 3) FROM configuration);
BEGIN
    UPDATE images SET report_count = report_count + 1,
                      reported = CASE WHEN report_count + 1 >= threshold THEN 1 ELSE reported END
    WHERE name = NEW.image_name;
    RETURN NULL;
END $$;
CREATE TRIGGER reports_counted AFTER INSERT ON reports FOR EACH ROW EXECUTE FUNCTION count_report();
)SQL",
        // 2: assets are read a piece at a time, so they are kept uncompressed, where a
        // piece is read without the rest.
        R"SQL(
ALTER TABLE assets ALTER COLUMN bytes SET STORAGE EXTERNAL;
)SQL",
        // 3: one publishing account per name. Accounts made twice under one name (two
        // publishes at once) become the older one, which takes every drawing and its votes.
        R"SQL(
UPDATE images i SET user_name = k.keeper
FROM (SELECT name, first_value(name) OVER (PARTITION BY display_name ORDER BY creation_date, name) AS keeper
      FROM users WHERE publisher) k
WHERE i.user_name = k.name AND k.name <> k.keeper;
DELETE FROM users u WHERE u.publisher AND EXISTS (
    SELECT 1 FROM users o WHERE o.publisher AND o.display_name = u.display_name AND (o.creation_date, o.name) < (u.creation_date, u.name));
UPDATE users u SET post_count = (SELECT count(*) FROM images i WHERE i.user_name = u.name) WHERE u.publisher;
DELETE FROM user_like_shards s USING users u WHERE s.user_name = u.name AND u.publisher;
INSERT INTO user_like_shards (user_name, shard, like_count)
    SELECT i.user_name, hashtext(v.user_name) & 15, count(*)
    FROM votes v JOIN images i ON i.name = v.image_name JOIN users u ON u.name = i.user_name AND u.publisher
    GROUP BY 1, 2;
CREATE UNIQUE INDEX users_one_publisher_per_name ON users (display_name) WHERE publisher;
)SQL",
        // 4: tokens expire (the tokens given so far, 180 days from now); a drawing that is
        // deleted takes its votes out of its author's like count (the votes go with it, but
        // by then the vote trigger no longer finds the drawing's author).
        R"SQL(
ALTER TABLE users ADD COLUMN token_expires_at bigint;
UPDATE users SET token_expires_at = (extract(epoch FROM now()) * 1000)::bigint + 15552000000;
ALTER TABLE users ALTER COLUMN token_expires_at SET NOT NULL;
CREATE FUNCTION uncount_image_votes() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO user_like_shards (user_name, shard, like_count)
        SELECT OLD.user_name, hashtext(v.user_name) & 15, -count(*) FROM votes v WHERE v.image_name = OLD.name GROUP BY 2
    ON CONFLICT (user_name, shard) DO UPDATE SET like_count = user_like_shards.like_count + EXCLUDED.like_count;
    RETURN OLD;
END $$;
CREATE TRIGGER images_votes_uncounted BEFORE DELETE ON images FOR EACH ROW EXECUTE FUNCTION uncount_image_votes();
)SQL",
        // 5: every category's page walks an index in its order, from the cursor on: a
        // category with few drawings no longer reads the table through to fill its page.
        R"SQL(
DROP INDEX images_by_user;
CREATE INDEX images_by_user ON images (user_name, created_at DESC, name DESC);
CREATE INDEX images_featured ON images (featured, created_at DESC, name DESC);
CREATE INDEX images_inspiring ON images (inspiring, created_at DESC, name DESC);
CREATE INDEX images_pro ON images (created_at DESC, name DESC) WHERE featured >= 1;
CREATE INDEX images_voted ON images (created_at DESC, name DESC) WHERE vote_count >= 1;
)SQL",
        // 6: what each account uploaded per day, for its quota.
        R"SQL(
CREATE TABLE asset_uploads (
    user_name text NOT NULL REFERENCES users(name) ON DELETE CASCADE,
    day bigint NOT NULL,
    bytes bigint NOT NULL,
    PRIMARY KEY (user_name, day)
);
)SQL",
        // 7: a vote no longer changes its drawing's row: it adds a line of change, and the
        // lines are folded into the counters a few times a second, in one short statement.
        // Votes on one drawing then wait on no common row, so their commits go to disk
        // together; a count read is the counter plus the lines not folded yet, so it is
        // exact at every moment.
        R"SQL(
CREATE TABLE vote_count_changes (
    image_name text NOT NULL REFERENCES images(name) ON DELETE CASCADE,
    author_name text NOT NULL REFERENCES users(name) ON DELETE CASCADE,
    change integer NOT NULL
);
CREATE INDEX vote_count_changes_by_image ON vote_count_changes (image_name);
CREATE INDEX vote_count_changes_by_author ON vote_count_changes (author_name);

CREATE OR REPLACE FUNCTION count_vote() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    change integer := 1;
    image text;
    voter text;
    author text;
BEGIN
    IF TG_OP = 'INSERT' THEN
        image := NEW.image_name; voter := NEW.user_name;
    ELSE
        change := -1; image := OLD.image_name; voter := OLD.user_name;
    END IF;
    UPDATE users SET vote_count = vote_count + change WHERE name = voter;
    -- A drawing being deleted is gone already: its author's count is settled by its own trigger.
    SELECT user_name INTO author FROM images WHERE name = image;
    IF author IS NOT NULL THEN
        INSERT INTO vote_count_changes (image_name, author_name, change) VALUES (image, author, change);
    END IF;
    RETURN NULL;
END $$;

-- A deleted drawing's votes leave its author's count: the folded ones from the counter,
-- the lines not folded yet with the drawing.
CREATE OR REPLACE FUNCTION uncount_image_votes() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO user_like_shards (user_name, shard, like_count)
        SELECT OLD.user_name, hashtext(v.user_name) & 15, -count(*) FROM votes v WHERE v.image_name = OLD.name GROUP BY 2
    ON CONFLICT (user_name, shard) DO UPDATE SET like_count = user_like_shards.like_count + EXCLUDED.like_count;
    INSERT INTO user_like_shards (user_name, shard, like_count)
        SELECT OLD.user_name, 0, sum(c.change) FROM vote_count_changes c WHERE c.image_name = OLD.name HAVING count(*) > 0
    ON CONFLICT (user_name, shard) DO UPDATE SET like_count = user_like_shards.like_count + EXCLUDED.like_count;
    DELETE FROM vote_count_changes WHERE image_name = OLD.name;
    RETURN OLD;
END $$;

-- Moves the lines of change into the counters, all in one statement; one folder at a time
-- (another one running answers 0 at once). Answers how many lines it folded.
CREATE FUNCTION fold_vote_counts() RETURNS bigint LANGUAGE plpgsql AS $$
DECLARE
    folded bigint;
BEGIN
    IF NOT pg_try_advisory_xact_lock(7234002) THEN
        RETURN 0;
    END IF;
    WITH moved AS (DELETE FROM vote_count_changes RETURNING image_name, author_name, change),
         drawings AS (UPDATE images i SET vote_count = i.vote_count + m.total
                      FROM (SELECT image_name, sum(change) AS total FROM moved GROUP BY image_name) m
                      WHERE i.name = m.image_name RETURNING 1),
         authors AS (INSERT INTO user_like_shards (user_name, shard, like_count)
                     SELECT author_name, 0, sum(change) FROM moved GROUP BY author_name
                     ON CONFLICT (user_name, shard) DO UPDATE SET like_count = user_like_shards.like_count + EXCLUDED.like_count
                     RETURNING 1)
    -- Every part of the statement runs, read or not.
    SELECT count(*) INTO folded FROM moved;
    RETURN folded;
END $$;

-- The exact counts: the counter and the lines not folded yet, read in one snapshot.
CREATE FUNCTION image_vote_count(image text) RETURNS bigint LANGUAGE sql STABLE AS $$
    SELECT i.vote_count + coalesce((SELECT sum(c.change) FROM vote_count_changes c WHERE c.image_name = image), 0)::bigint
    FROM images i WHERE i.name = image
$$;
CREATE FUNCTION user_like_count(author text) RETURNS bigint LANGUAGE sql STABLE AS $$
    SELECT (coalesce((SELECT sum(s.like_count) FROM user_like_shards s WHERE s.user_name = author), 0) +
            coalesce((SELECT sum(c.change) FROM vote_count_changes c WHERE c.author_name = author), 0))::bigint
$$;
)SQL",
    };
    // After step 7 a single row of user_like_shards means nothing by itself; only an author's sum
    // does. Votes are folded into shard 0 but taken back from shard hashtext(voter) & 15, so one
    // row can fall below zero. Take a deleted drawing with 5 folded votes and 2 whose lines still
    // wait: its trigger subtracts all 7 from the shards, adds the waiting 2 back and deletes their
    // lines. The counters drop by 5 and the lines by 2, so user_like_count() drops by 7. This has
    // to run before the delete, while the votes and lines can still be read.
    return steps;
}

// Applies the steps above the recorded version and returns how many ran, 0 when the database is up
// to date. A failing statement throws, and the transaction is then rolled back as it is destroyed:
// PostgreSQL undoes schema changes too, so the database keeps the version it had before the call,
// even if earlier steps of this run had succeeded. The connection must have no other transaction
// open.
int migrate(pqxx::connection& connection) {
    pqxx::work work(connection);
    // The program migrates at the start of every database command, so several processes can arrive
    // here together. The lock lets one through; the others wait until its transaction ends and
    // then read the version it committed. It has to come before the table is created, because two
    // simultaneous CREATE TABLE IF NOT EXISTS can still collide. It needs no unlock, since commit
    // or rollback releases it. Its key differs from the one in fold_vote_counts(), so the two do
    // not exclude each other through it.
    work.exec("SELECT pg_advisory_xact_lock(7234001)");
    work.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, applied_at timestamptz NOT NULL DEFAULT now())");
    // An empty table gives null, turned into 0 so that a new database starts at step 1. Only the
    // highest version counts: a missing lower one would not be noticed or filled in.
    auto current = work.exec("SELECT coalesce(max(version), 0) FROM schema_migrations")[0][0].as<int>();
    int applied = 0;
    const auto& steps = migrations();
    // A database at version 5 with 7 steps here runs versions 6 and 7, which are steps[5] and
    // steps[6], and the result is 2. If the database is already beyond this list, the loop does
    // not run and nothing is taken back.
    for (int version = current + 1; version <= int(steps.size()); ++version) {
        // A step holds many statements in one string, which PostgreSQL accepts only in a query
        // without parameters, so this cannot become exec_params. Everything runs inside the open
        // transaction: a step must not commit by itself or use a command that refuses a
        // transaction block, such as CREATE INDEX CONCURRENTLY. Locks taken on its tables last
        // until the commit below.
        work.exec(steps[std::size_t(version) - 1]);
        // Recorded in the same transaction as the step, so a version is never marked as applied
        // without its changes, nor the changes kept without the mark.
        work.exec_params("INSERT INTO schema_migrations (version) VALUES ($1)", version);
        ++applied;
    }
    // All the steps of this run become visible to others together here, and the advisory lock is
    // released. Leaving without it would roll everything back, so the count is returned only
    // afterwards.
    work.commit();
    return applied;
}

}  // namespace lumigra::gallery
