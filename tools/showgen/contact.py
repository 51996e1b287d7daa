"""Tiles PNG frames into one contact sheet for looking at an animation:
   python3 tools/showgen/contact.py FRAMEDIR OUT.png [STEP] [COUNT] [SCALE]"""
import sys, zlib, struct, glob
def read(path):
    d=open(path,'rb').read(); pos=8; idat=b''; w=h=0
    while pos<len(d):
        l=struct.unpack('>I',d[pos:pos+4])[0]; t=d[pos+4:pos+8]; b=d[pos+8:pos+8+l]
        if t==b'IHDR': w,h=struct.unpack('>II',b[:8]); ch=3 if b[9]==2 else 4
        if t==b'IDAT': idat+=b
        pos+=12+l
    raw=zlib.decompress(idat); stride=w*ch; rows=[]; prev=bytearray(stride)
    for y in range(h):
        f=raw[y*(stride+1)]; line=bytearray(raw[y*(stride+1)+1:(y+1)*(stride+1)])
        for i in range(stride):
            a=line[i-ch] if i>=ch else 0; b=prev[i]; c=prev[i-ch] if i>=ch else 0
            if f==1: line[i]=(line[i]+a)&255
            elif f==2: line[i]=(line[i]+b)&255
            elif f==3: line[i]=(line[i]+(a+b)//2)&255
            elif f==4:
                p=a+b-c; pa,pb,pc=abs(p-a),abs(p-b),abs(p-c)
                line[i]=(line[i]+(a if pa<=pb and pa<=pc else b if pb<=pc else c))&255
        rows.append(bytes(line)); prev=line
    return w,h,ch,rows
def write(path,w,h,rows):
    raw=b''.join(b'\x00'+r for r in rows)
    def chunk(t,b): return struct.pack('>I',len(b))+t+b+struct.pack('>I',zlib.crc32(t+b)&0xffffffff)
    open(path,'wb').write(b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',w,h,8,2,0,0,0))+chunk(b'IDAT',zlib.compress(raw))+chunk(b'IEND',b''))
files=sorted(glob.glob(sys.argv[1]+'/*.png'))
step=int(sys.argv[3]) if len(sys.argv)>3 else 1
files=files[::step][:int(sys.argv[4]) if len(sys.argv)>4 else 12]
scale=int(sys.argv[5]) if len(sys.argv)>5 else 3
cols=4
imgs=[read(f) for f in files]
w,h=imgs[0][0]//scale, imgs[0][1]//scale
nrows=(len(imgs)+cols-1)//cols
out=[bytearray(w*cols*3) for _ in range(h*nrows)]
for k,(W,H,ch,rows) in enumerate(imgs):
    ox=(k%cols)*w; oy=(k//cols)*h
    for y in range(h):
        src=rows[y*scale]
        dst=out[oy+y]
        for x in range(w):
            s=x*scale*ch
            dst[(ox+x)*3:(ox+x)*3+3]=src[s:s+3]
    # border
    for y in range(h): out[oy+y][ox*3:ox*3+3]=b'\x80\x80\x80'
write(sys.argv[2],w*cols,h*nrows,[bytes(r) for r in out])
