s1 = "";
s2 = "say ""hi""";
s3 = "multi
line // not a comment; {}";
s4 = bare;
s5 = "ÿþ high bytes";
