s[] = {weapons/m16.wss, db-10 x:y, {a b=c}};
t = http://x.y/z;
