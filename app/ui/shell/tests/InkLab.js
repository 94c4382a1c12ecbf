.pragma library
// The sample workspace of the shell's tests and pictures: Maya Lin, owner of
// "Ink Lab", with two more communities, six members and a conversation.

function user(id, username, displayName, status, extra) {
    return Object.assign({ id: id, username: username, displayName: displayName, avatarUrl: null,
                           status: status, bio: null, customStatus: null, usernameColor: null }, extra || {});
}

const maya = user("u1", "maya", "Maya Lin", "online");
const jonas = user("u2", "jonas", "Jonas Berg", "online");
const priya = user("u3", "priya", "Priya Nair", "idle", { usernameColor: "#f08fc0" });
const tomas = user("u4", "tomas", "Tomás Ruiz", "online", { customStatus: "Sketching wireframes" });
const ana = user("u5", "ana", "Ana Sousa", "dnd");
const kai = user("u6", "kai", "Kai Müller", "offline");

function member(u, community, roles) {
    return { userId: u.id, communityId: community, roles: roles || [], nickname: null, user: u };
}

const ready = {
    communities: [
        { id: "c1", name: "Ink Lab", description: "", isPublic: true, iconUrl: null, ownerId: "u1" },
        { id: "c2", name: "Retro Synths", description: "", isPublic: true, iconUrl: null, ownerId: "u2" },
        { id: "c3", name: "Book Nook", description: "", isPublic: false, iconUrl: null, ownerId: "u3" }
    ],
    channels: [
        { id: "ch1", communityId: "c1", name: "general", type: "text", categoryId: null, position: 0,
          topic: "Say hi and share what you are working on this week" },
        { id: "ch2", communityId: "c1", name: "announcements", type: "announcement", categoryId: null, position: 1 },
        { id: "ch3", communityId: "c1", name: "lounge", type: "voice", categoryId: null, position: 2 },
        { id: "ch4", communityId: "c1", name: "show-and-tell", type: "text", categoryId: "k1", position: 0 },
        { id: "ch5", communityId: "c1", name: "feedback", type: "text", categoryId: "k1", position: 1 },
        { id: "ch6", communityId: "c2", name: "patches", type: "text", categoryId: null, position: 0 },
        { id: "ch7", communityId: "c3", name: "reading", type: "voice", categoryId: null, position: 0 }
    ],
    categories: [ { id: "k1", communityId: "c1", name: "Projects", position: 0 } ],
    members: [
        member(maya, "c1"), member(jonas, "c1", ["mod"]), member(priya, "c1"), member(tomas, "c1"),
        member(ana, "c1"), member(kai, "c1"),
        member(maya, "c2"), member(jonas, "c2"), member(maya, "c3"), member(priya, "c3")
    ],
    dmConvs: [
        { id: "u1:u2", participantIds: ["u1", "u2"], participants: [maya, jonas],
          lastMessage: { id: "d1", authorId: "u2", author: jonas, content: "See you in the lounge?",
                         createdAt: "2026-12-15T09:30:00.000Z" } }
    ],
    voiceStates: [
        { userId: "u1", channelId: "ch3", isMuted: true, user: maya },
        { userId: "u2", channelId: "ch3", isMuted: false, user: jonas }
    ]
};

const loginAnswer = JSON.stringify({ token: "t0k3n", user: maya });

function message(id, author, time, content, extra) {
    return Object.assign({ id: id, channelId: "ch1", authorId: author.id, author: author, content: content,
                           createdAt: "2026-12-15T" + time + ":00.000Z", editedAt: null, reactions: [],
                           replyTo: null }, extra || {});
}

const general = [
    message("m1", jonas, "09:12", "Morning all! Pushed the new palette to the shared board — feedback welcome."),
    message("m2", priya, "09:14", "Looks great. The violet reads much better on the dark background.",
            { reactions: [{ emoji: "👍", userIds: ["u1", "u2", "u4"] }, { emoji: "🎉", userIds: ["u2"] }] }),
    message("m3", maya, "09:15", "Agreed. Could we try the cyan for hover states too?",
            { editedAt: "2026-12-15T09:16:00.000Z" }),
    message("m4", tomas, "09:18", "Is the board link still the one from last week?",
            { replyTo: { content: "Morning all! Pushed the new palette to the shared board — feedback welcome.",
                         author: jonas } }),
    message("m5", jonas, "09:19", "Same link. I pinned it in #announcements as well."),
    message("m6", priya, "09:21", "I'll sketch two hover variants after lunch.")
];

function direct(id, author, time, content) {
    return { id: id, authorId: author.id, author: author, content: content,
             createdAt: "2026-12-15T" + time + ":00.000Z" };
}

// Maya's conversation with Jonas, as GET /api/dms/u2 answers it.
const withJonas = {
    conv: ready.dmConvs[0],
    messages: [
        direct("d1", jonas, "09:02", "Did you get the palette file?"),
        direct("d2", jonas, "09:03", "It's on the shared board."),
        direct("d3", maya, "09:10", "Got it, thanks! Looking now."),
        direct("d4", jonas, "09:30", "See you in the lounge?")
    ]
};
